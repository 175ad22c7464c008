/*
 * Starts a thread for each job, polls until all have finished while the caller's events are
 * processed, then returns the non-empty results in job order.
 */
#include "at_once.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int POLL_MS = 50;

} // namespace

QStringList at_once(const QList<std::function<QString()>>& jobs)
{
    // Sized before any thread starts: each job writes only its own element, and the vector never
    // reallocates under a running thread, so no lock is needed.
    std::vector<QString> failures(jobs.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        threads.emplace_back(QThread::create([&, i] { failures[i] = jobs.at(i)(); }));
        threads.back()->start();
    }
    const auto finished = [&] {
        return std::all_of(threads.begin(), threads.end(),
                           [](const auto& thread) { return thread->isFinished(); });
    };
    while (!finished())
        QTest::qWait(POLL_MS);
    for (const auto& thread : threads)
        thread->wait();
    QStringList failed;
    for (const QString& failure : failures) {
        if (!failure.isEmpty())
            failed << failure;
    }
    return failed;
}
