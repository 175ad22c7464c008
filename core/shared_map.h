#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <stdexcept>

// The program-wide map: reading a missing key yields an empty text and adds the key.
// Values are kept as UTF-8 because picture strings are nearly all ASCII.
template <typename Key> class SharedMap
{
public:
    // The value of key; a missing key is added with an empty value.
    QString value(const Key& key) { return QString::fromUtf8(m_items[key]); }
    // Adds or replaces the value of key.
    void assign(const Key& key, const QString& value)
    {
        // toUtf8() leaves room for three bytes a character; a kept value holds only its own.
        QByteArray bytes = value.toUtf8();
        bytes.squeeze();
        m_items.insert(key, std::move(bytes));
    }
    // Appends text to the value of key; a missing key starts empty.
    void append(const Key& key, const QString& text) { m_items[key] += text.toUtf8(); }
    // Adds key; throws when it is already present.
    void add(const Key& key, const QString& value)
    {
        if (m_items.contains(key))
            throw std::logic_error("key already present");
        assign(key, value);
    }
    // The value of key as kept, in UTF-8, sharing its bytes; empty for a missing key.
    QByteArray stored(const Key& key) const { return m_items.value(key); }
    // Bytes the value of key takes as kept; 0 for a missing key.
    qsizetype stored_size(const Key& key) const { return m_items.value(key).size(); }
    bool contains(const Key& key) const { return m_items.contains(key); }
    // Forgets key and its value; nothing happens for a missing key.
    void remove(const Key& key) { m_items.remove(key); }
    int count() const { return int(m_items.size()); }
    void remove_all() { m_items.clear(); }

private:
    QHash<Key, QByteArray> m_items;
};
