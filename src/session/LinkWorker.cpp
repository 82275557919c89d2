// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkWorker.h"

namespace qm {

LinkWorker::LinkWorker(QObject* parent) : QObject(parent), context_(new QObject) {
    thread_.setObjectName(QStringLiteral("qm7350 link worker"));
    context_->moveToThread(&thread_);
    thread_.start();
}

LinkWorker::~LinkWorker() {
    thread_.quit();
    thread_.wait();
    delete context_;
}

// The result is posted back to this object, which the destructor keeps alive until the job
// that runs has ended; Qt drops the posted call when the object goes.
void LinkWorker::Run(std::function<void()> job, std::function<void()> done) {
    ++pending_;
    QMetaObject::invokeMethod(context_, [this, job = std::move(job), done = std::move(done)] {
        job();
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                --pending_;
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace qm
