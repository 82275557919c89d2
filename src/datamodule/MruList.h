// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command history of the terminal: at most ten entries, the most recent first, kept in the
// per-user store QSettings("NXL", "QM7350"), group "MruList". Adding an entry that is already
// present moves it to the front; when the list is full the oldest entry is dropped.

#include <QString>
#include <QStringList>

namespace qm {

// The list after `entry` was added to `entries` (most recent first), at most `capacity` long.
QStringList MruAdded(QStringList entries, const QString& entry, int capacity);

class MruList {
public:
    static constexpr int kCapacity = 10;

    // Opens the store (creating the group when missing) and loads the entries. Throws AppError
    // "Unable to create MRU" when the store cannot be written.
    void Open();

    // Each change is written to the store at once. An empty text is not a command: ignored.
    void Add(const QString& entry);
    void Clear();

    // The most recent first.
    const QStringList& Entries() const { return entries_; }

private:
    void Save() const;

    QStringList entries_;
};

} // namespace qm
