// Drives reception with payloads from changing senders and checks it against a model of the
// history after every payload: pic_store, pic_sender and pic_time hold exactly the numbers
// 1..n with the pictures the model filed, a picture past the pending limit (small here, so
// that inputs reach it) is dropped with one status line, and saving never writes outside
// its folder.
//
// Input: one byte for the view count, then events. An event byte e: bits 0-2 the kind,
// bits 3-4 the sender slot, bits 5-7 seconds the clock moves on. Kinds 0-2 a picture piece
// "_" + the next (byte % 48) bytes, 3 "!DRAW", 4 "!CLS", 5 any text of the next (byte % 48)
// bytes, 6 history clear (slot odd) or the save switch flipped (slot even), 7 the slot's
// sender renamed to the next (byte % 24) bytes.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "history_views.h"
#include "mod_main.h"
#include "picture_saver.h"
#include "reception.h"
#include "replay.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using history::HistoryViews;
using history::PictureSaver;
using history::Reception;

// Saving is slow; a handful per input is enough to reach every path.
constexpr int MAX_SAVES = 8;
// A few dozen pieces fill it.
constexpr qsizetype PENDING_LIMIT = 600;
constexpr QDir::Filters EVERYTHING =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

class StepClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    qint64 elapsed_ms() const override { return m_elapsed_ms; }
    void advance(int seconds)
    {
        m_now = m_now.addSecs(seconds);
        m_elapsed_ms += seconds * 1000;
    }

private:
    QDateTime m_now{QDate(2024, 5, 1), QTime(23, 59, 50)};
    qint64 m_elapsed_ms = 0;
};

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t next() { return empty() ? 0 : m_data[m_at++]; }
    QString text(size_t limit)
    {
        const size_t n = std::min<size_t>(next() % limit, m_size - std::min(m_at, m_size));
        const QString s =
            QString::fromLatin1(reinterpret_cast<const char*>(m_data + m_at), qsizetype(n));
        m_at += n;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

enum class Outcome
{
    None,
    Filed,
    Dropped,
};

// What the history must hold, kept the simplest way.
struct Model
{
    QHash<QString, QString> pending;
    QSet<QString> dropped;
    QList<std::pair<QString, QString>> filed; // picture, sender

    Outcome recv(const QString& nick, const QString& str)
    {
        if (str == QStringLiteral("!DRAW")) {
            dropped.remove(nick);
            const QString picture = pending.value(nick);
            pending[nick].clear();
            if (picture.isEmpty())
                return Outcome::None;
            filed.append({picture, nick});
            return Outcome::Filed;
        }
        if (str == QStringLiteral("!CLS")) {
            dropped.remove(nick);
            pending[nick].clear();
        } else if (str.startsWith(u'_') && !dropped.contains(nick)) {
            pending[nick] += str + u'|';
            // The limit counts the picture's bytes as kept, in UTF-8.
            if (pending[nick].toUtf8().size() > PENDING_LIMIT) {
                pending[nick].clear();
                dropped.insert(nick);
                return Outcome::Dropped;
            }
        }
        return Outcome::None;
    }
};

class Run
{
public:
    explicit Run(int view_count)
    {
        startup(m_state, [] {});
        m_state.view_count = view_count;
        m_views.view_change();
        FUZZ_CHECK(m_folder.isValid() && QDir(m_folder.path()).mkdir("base"));
    }

    void event(Bytes& in)
    {
        const uint8_t e = in.next();
        const int slot = (e >> 3) & 3;
        m_clock.advance(e >> 5);
        switch (e & 7) {
        case 0:
        case 1:
        case 2:
            return payload(m_senders[slot], u'_' + in.text(48));
        case 3:
            return payload(m_senders[slot], QStringLiteral("!DRAW"));
        case 4:
            return payload(m_senders[slot], QStringLiteral("!CLS"));
        case 5:
            return payload(m_senders[slot], in.text(48));
        case 6:
            return slot % 2 ? clear_history() : void(m_save = !m_save);
        default:
            m_senders[slot] = in.text(24);
        }
    }

    // Nothing may appear beside the save folder, nor anywhere in it but day folders of files.
    void check_folders() const
    {
        FUZZ_CHECK(QDir(m_folder.path()).entryList(EVERYTHING) == QStringList{"base"});
        for (const QFileInfo& day : QDir(base()).entryInfoList(EVERYTHING)) {
            FUZZ_CHECK(day.isDir() && !day.isSymLink() && day.fileName().size() == 8);
            FUZZ_CHECK(QDir(day.filePath()).entryList(EVERYTHING & ~QDir::Files).isEmpty());
        }
    }

private:
    QString base() const { return m_folder.filePath("base"); }

    int saved_files() const
    {
        int count = 0;
        for (const QString& day : QDir(base()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            count += int(QDir(base() + u'/' + day).entryList(QDir::Files).size());
        return count;
    }

    // Without saving, the status line tells exactly when the filed picture cannot be replayed.
    bool replays(const QString& picture) const
    {
        ImageSurface scratch;
        try {
            draw(scratch, picture, m_state.pen_colors);
        } catch (const ReplayError&) {
            return false;
        }
        return true;
    }

    QString newest_picture() { return m_state.pic_store.value(m_state.pic_store.count()); }

    bool save_enabled()
    {
        if (!m_save || m_saves == MAX_SAVES)
            return false;
        ++m_saves;
        return true;
    }

    void payload(const QString& nick, const QString& str)
    {
        const int saves_before = m_saves;
        const int files_before = saved_files();
        const qsizetype statuses_before = m_statuses;
        m_reception.recv(nick, str);
        const Outcome outcome = m_model.recv(nick, str);
        const bool filed = outcome == Outcome::Filed;
        check_history();
        if (filed)
            FUZZ_CHECK(m_views.value() == m_views.max());
        // A save either writes one file or tells the status line, never both or neither.
        if (filed && m_saves > saves_before)
            FUZZ_CHECK((saved_files() - files_before) + (m_statuses - statuses_before) == 1);
        else if (filed)
            FUZZ_CHECK(saved_files() == files_before &&
                       m_statuses - statuses_before == (replays(newest_picture()) ? 0 : 1));
        else
            FUZZ_CHECK(saved_files() == files_before &&
                       m_statuses - statuses_before == (outcome == Outcome::Dropped ? 1 : 0));
    }

    void clear_history()
    {
        m_views.histclear();
        m_model.filed.clear();
        check_history();
    }

    void check_history()
    {
        const int n = int(m_model.filed.size());
        FUZZ_CHECK(m_state.pic_store.count() == n && m_state.pic_sender.count() == n &&
                   m_state.pic_time.count() == n);
        for (int k = 1; k <= n; ++k) {
            FUZZ_CHECK(m_state.pic_store.contains(k) && m_state.pic_sender.contains(k) &&
                       m_state.pic_time.contains(k));
            FUZZ_CHECK(m_state.pic_store.value(k) == m_model.filed[k - 1].first);
            FUZZ_CHECK(m_state.pic_sender.value(k) == m_model.filed[k - 1].second);
        }
        for (auto it = m_model.pending.cbegin(); it != m_model.pending.cend(); ++it)
            FUZZ_CHECK(m_state.pending_pics.value(it.key()) == it.value());
        FUZZ_CHECK(m_views.min() == m_state.view_count);
        FUZZ_CHECK(m_views.max() == std::max(m_state.view_count, n));
        FUZZ_CHECK(m_views.min() <= m_views.value() && m_views.value() <= m_views.max());
    }

    ModMain m_state;
    StepClock m_clock;
    QTemporaryDir m_folder;
    HistoryViews m_views{m_state};
    PictureSaver m_saver{base(), m_clock};
    bool m_save = false;
    int m_saves = 0;
    qsizetype m_statuses = 0;
    Reception m_reception{m_state,
                          m_views,
                          m_saver,
                          m_clock,
                          [this] { return save_enabled(); },
                          [this](const QString&) { ++m_statuses; },
                          PENDING_LIMIT};
    Model m_model;
    std::array<QString, 4> m_senders{"alice", "bob", "../x", "con"};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensure_gui_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    Run run(1 + in.next() % 5);
    while (!in.empty())
        run.event(in);
    run.check_folders();
    return 0;
}
