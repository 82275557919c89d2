// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event journal `mem`: one row per status report, kept until the program ends. Each row
// keeps the texts received with it, so a value the device sent as a non-number (-999.0) shows
// that row's text, never a later one.
//
// UI thread only.

#include "JournalColours.h"
#include "JournalRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

namespace qm {

inline constexpr double kNotANumberValue = -999.0;

// A value cell: the row's received text for -999.0, otherwise "#,#0.0" in the locale.
QString ValueCellText(double value, const QString& receivedText, const QLocale& locale);
// The Mode cell: "ПИД" for 0, "Программа" for 1, the bare number otherwise.
QString ModeCellText(std::int32_t mode);
// The event-log line: time stamp, mode, run state, four values (one decimal, '.', as every
// number in a file), device status and status text, each followed by a tab.
QString EventLogLine(const JournalRow& row, QChar timeSeparator);

class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Date,
        Mode,
        ModeState,
        SetPoint,
        T_main,
        T_heatsink,
        T_ambient,
        DeviceStatus,
        Text,
        ColumnCount
    };

    // Values are shown in `locale` (the language's).
    JournalModel(QColor buttonFace, QColor errorColour, const QLocale& locale,
                 QObject* parent = nullptr);

    void Append(JournalRow row);
    const JournalRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)].row; }
    JournalFlags Flags(int index) const { return rows_[static_cast<std::size_t>(index)].flags; }
    // The display format of Date (short date, a space, long time), set when the window shows.
    void SetDateFormat(const QString& format) { dateFormat_ = format; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct StoredRow {
        JournalRow row;
        JournalFlags flags;
    };
    QString CellText(const JournalRow& row, int column) const;

    std::vector<StoredRow> rows_;
    QColor buttonFace_;
    QColor errorColour_;
    QString dateFormat_ = QStringLiteral("dd.MM HH:mm:ss");
    QLocale locale_;
};

} // namespace qm
