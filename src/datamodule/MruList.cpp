// SPDX-License-Identifier: GPL-3.0-or-later
#include "MruList.h"

#include "Errors.h"

#include <QSettings>

namespace qm {

namespace {

// Mirrors the command history in a QSettings store: Open replaces the list in memory with the
// stored one, while Add and Clear change the list and then rewrite the whole stored value through
// Save. Open has to come first, or the next Add overwrites the stored history.
constexpr char kOrganisation[] = "NXL";
constexpr char kApplication[] = "QM7350";
constexpr char kGroup[] = "MruList";
constexpr char kEntriesKey[] = "Entries";

} // namespace

QStringList MruAdded(QStringList entries, const QString& entry, int capacity) {
    entries.removeAll(entry);
    entries.prepend(entry);
    while (entries.size() > capacity)
        entries.removeLast();
    return entries;
}

void MruList::Open() {
    QSettings store(kOrganisation, kApplication);
    if (!store.isWritable() || store.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Unable to create MRU"));
    store.beginGroup(kGroup);
    entries_.clear();
    // The stored list is held to the same rules as additions; of equal entries the first, the most
    // recent, stays.
    for (const QString& entry : store.value(kEntriesKey).toStringList()) {
        if (!entry.isEmpty() && entries_.size() < kCapacity && !entries_.contains(entry))
            entries_.append(entry);
    }
}

void MruList::Add(const QString& entry) {
    if (entry.isEmpty())
        return;
    entries_ = MruAdded(entries_, entry, kCapacity);
    Save();
}

void MruList::Clear() {
    entries_.clear();
    Save();
}

void MruList::Save() const {
    QSettings store(kOrganisation, kApplication);
    store.beginGroup(kGroup);
    store.setValue(kEntriesKey, entries_);
}

} // namespace qm
