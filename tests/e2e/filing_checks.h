#pragma once

#include "tekuri_client.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A picture one of the clients sent, its canvas as photographed before Enter, and the clients
// that should file it (the sender among them: it files its own).
struct SentPicture
{
    int sender;
    QImage canvas;
    QList<int> receivers;
};

// The client's saved pictures by the sender's nickname in their names
// (YYYYMMDD_hhmmss_<nick>.bmp, then _2, _3 within one second), each sender's in filing order.
QMap<QString, QStringList> saved_by_sender(const TekuriClient& client);
// Waits until every client saved at least as many pictures from each sender as it should.
bool wait_filed(const QList<TekuriClient*>& clients, const QList<SentPicture>& sent,
                int timeout_ms);
// Whether every client filed exactly its pictures under their senders' nicknames, in the
// order each sender sent them, every copy of one picture byte-identical and equal to its
// sender's canvas outside the nickname label. The first fault found; empty when none.
QString filing_fault(const QList<TekuriClient*>& clients, const QList<SentPicture>& sent);
