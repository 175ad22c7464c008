#pragma once

#include "bench_client.h"

#include <cstdio>

// The client the memory probes file into, as the program does: one view (its redraws cost
// time, not memory), saving off.
struct ProbeClient : BenchClient
{
    ProbeClient() : BenchClient(QStringLiteral("bench"), 1) {}

    // Prints the probe's answer: "<pictures> <stored characters> <bytes>".
    void print_growth(qint64 resident_growth)
    {
        long long characters = 0;
        const history::HistoryViews& views = session().views();
        for (int n = views.oldest(); n <= views.newest(); ++n)
            characters += state.pic_store.value(n).size();
        std::printf("%d %lld %lld\n", state.pic_store.count(), characters,
                    static_cast<long long>(resident_growth));
    }
};
