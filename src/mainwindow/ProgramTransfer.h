#pragma once
// Reading and writing a program line by line without blocking the window.
//
// Each line is one request and one wait for the first of its program-line reply (handed in
// through OnProgramLineReply) or an error reply, up to kLineWaitMs. An error stops a read at
// once; a write goes on with its next line. The telemetry stream is switched off through the
// telemetry box before the first request (its reply is awaited, up to kTelemetryOffWaitMs)
// and on again after the last, so the box's own handler does the switching.
//
// UI thread only. Progress is driven by OnLinkReport, OnProgramLineReply and a single-shot
// deadline timer, so a transfer never depends on any one of them being called. Report signals
// are compared by their set counts: the polling cycle may reset them before this object looks.
// The link is looked up at every step; a transfer whose link or session has gone just ends.

#include "ProgramRules.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;

namespace qm {

class NXLInterface;

class ProgramTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr int kLineWaitMs = 1200;
    static constexpr int kTelemetryOffWaitMs = 1000;

    enum class Kind { Read, Write };
    using LinkLookup = std::function<NXLInterface*()>;

    ProgramTransfer(LinkLookup link, QCheckBox* cbTelemetry, QObject* parent = nullptr);

    bool Running() const { return phase_ != Phase::Idle; }
    // Reads lines 0..10 of `program`.
    void StartRead(int program);
    // Writes the valid rows of `rows`, each to the program number it holds.
    void StartWrite(const ProgramRows& rows, float minLimit, float maxLimit);

    void OnLinkReport();
    void OnProgramLineReply(const ProgramLineReply& reply);

    // Shortens the waits, for tests.
    void SetWaits(int lineWaitMs, int telemetryOffWaitMs);

signals:
    void started();
    // line: the line number being transferred; index counts from 1 up to count.
    void progress(Kind kind, int line, int index, int count);
    void finished();

private:
    enum class Phase { Idle, TelemetryOff, Lines };
    struct Request {
        int program = 0;
        ProgramRow row; // the line number, and for a write its values
    };

    NXLInterface* SessionLink() const;
    void Start(Kind kind, std::vector<Request> requests);
    void SuspendTelemetry(NXLInterface& link);
    void SendLines();
    void SendCurrent(NXLInterface& link);
    void NextLine();
    void OnDeadline();
    void Finish();

    LinkLookup link_;
    QCheckBox* cbTelemetry_;
    QTimer deadline_;
    int lineWaitMs_ = kLineWaitMs;
    int telemetryOffWaitMs_ = kTelemetryOffWaitMs;

    Phase phase_ = Phase::Idle;
    Kind kind_ = Kind::Read;
    std::vector<Request> requests_;
    std::size_t current_ = 0;
    bool telemetryWasChecked_ = false;
    unsigned long telemetryOffCount_ = 0;
    unsigned long errorCount_ = 0;
};

} // namespace qm
