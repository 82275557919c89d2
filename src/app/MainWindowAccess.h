#pragma once
// What the data module may do to the main window. The window implements it; the data module
// knows nothing else of it, so the two compile apart.

#include <QString>
#include <memory>

class QWidget;

namespace qm {

class Log;

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The window itself: its named controls are found by objectName.
    virtual QWidget* Window() = 0;
    // A session was started by the session button and not yet ended.
    virtual bool SessionRunning() const = 0;
    // Enables or disables every page of the ribbon ToolBarPager.
    virtual void SetRibbonPagesEnabled(bool enabled) = 0;
    // The quick-access device button: its text and its image (device open or not).
    virtual void SetDeviceCaption(const QString& text, bool deviceOpen) = 0;
    virtual QString DeviceCaptionText() const = 0;
    // Status bar panel 0..2; "<b>" makes text bold.
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    // The event log owned by the window (null while there is none).
    virtual Log* EventLog() const = 0;
    virtual void SetEventLog(std::unique_ptr<Log> log) = 0;
    // The window's tag; 10000 (RestartMarker) asks for a restart when it closes.
    virtual int Tag() const = 0;
    virtual void SetTag(int tag) = 0;
};

inline constexpr int RestartMarker = 10000;

} // namespace qm
