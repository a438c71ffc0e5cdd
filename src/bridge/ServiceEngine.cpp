#include "bridge/ServiceEngine.h"

namespace pb {

ServiceEngine::ServiceEngine(QObject* parent) : QObject(parent) {}

ServiceEngine::~ServiceEngine() {
    shutDown();
}

void ServiceEngine::open() {
    stopped_ = true;
    pool_.start(kWorkerThreads);
}

void ServiceEngine::shutDown() {
    running_ = false;
    pool_.stop();
}

} // namespace pb
