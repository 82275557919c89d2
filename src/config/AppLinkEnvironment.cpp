// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppLinkEnvironment.h"

#include "FormatSettings.h"
#include "Messages.h"

#include <QLocale>

namespace qm {
namespace {

// Gives the link its message texts and separators in plain C++ types; a separator that is null or
// outside ASCII is replaced by a fallback, since one char must hold it.
char AsciiOr(QChar c, char fallback) {
    return c.isNull() || c.unicode() > 0x7F ? fallback : char(c.unicode());
}

} // namespace

AppLinkEnvironment::AppLinkEnvironment()
    : timeSeparator_(AsciiOr(TimeSeparatorOf(QLocale::system()), ':')) {}

std::string AppLinkEnvironment::LoadStr(int id) const {
    // Message ids count from 1, so id 1 is texts_[0].
    if (id < 1 || id > MessageCount)
        return {};
    std::call_once(translated_, [this] {
        for (int i = 1; i <= MessageCount; ++i)
            texts_[i - 1] = LoadStr2(i).toStdString();
    });
    return texts_[id - 1];
}

char AppLinkEnvironment::DecimalSeparator() const {
    return AsciiOr(AppDecimalSeparator(), '.');
}

} // namespace qm
