/*
 * Keeps history-refresh listeners as unowned pointers in one process-wide list and broadcasts an
 * empty-valued refresh to them.
 */
#include "base/vora_listener.h"

namespace {
std::vector<VoraPageListener*>& pageListeners() {
    static std::vector<VoraPageListener*> list;
    return list;
}
} // namespace

// There is no duplicate check, so a pointer added twice is called twice.
void ListenerTool::addVoraListener(VoraPageListener* listener) {
    pageListeners().push_back(listener);
}

void ListenerTool::removeVoraListener(VoraPageListener* listener) {
    listeners::removeOne(pageListeners(), listener);
}

void ListenerTool::_methodCallHandler() {
    listeners::broadcast(pageListeners(), [](VoraPageListener* l) { l->onHistoryRefresh(QString()); });
}
