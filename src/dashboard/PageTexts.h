// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the dashboard's page by the keys its script uses, built in Russian and
// translated by the language catalogues under the context "qm::PageText"; GET /texts?lang=de
// hands them to the page. "%1" stands for a value the page puts in.

#include "PageLanguages.h"

#include <QJsonObject>

namespace qm {

QJsonObject PageTextsJson(const PageLanguages& languages, const QString& code);

} // namespace qm
