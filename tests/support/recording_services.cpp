/*
 * Swaps itself in as the application services while alive, restores the previous services on
 * destruction, and counts message-loop passes.
 */
#include "support/recording_services.h"

namespace qva::test {

RecordingServices::RecordingServices() : previous_(InstallAppServices(this)) {}

RecordingServices::~RecordingServices() { InstallAppServices(previous_); }

void RecordingServices::ProcessMessages() {
    ++MessagePasses;
    if (OnProcessMessages) OnProcessMessages();
}

}  // namespace qva::test
