// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tool tips for the whole application: shown or not, and how long they stay. An event filter
// on the application takes every tool-tip request, so no widget needs to know the settings.

#include <QObject>
#include <QString>

namespace qm {

// Milliseconds for a duration typed in whole seconds. Throws ConversionError for a text that
// is not an integer, for a negative number and for one whose milliseconds do not fit 32 bits.
int HintPauseFromInput(const QString& seconds);

// `pattern` (message 5) with %d replaced by the duration in whole seconds, truncated.
QString HintPauseCaption(const QString& pattern, int durationMs);

class ToolTipPolicy : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 2500;

    explicit ToolTipPolicy(QObject* parent = nullptr);

    bool Shown() const { return shown_; }
    void SetShown(bool shown);
    // Used as given, without range check: it comes from the settings file or the options menu.
    int DurationMs() const { return durationMs_; }
    void SetDurationMs(int durationMs) { durationMs_ = durationMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown_ = true;
    int durationMs_ = kDefaultDurationMs;
};

} // namespace qm
