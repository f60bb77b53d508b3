// The check build has no capture device: the webcam finds none, so that its callers take the same way as
// on a Windows machine without one.
#include "devices/webcam_data.h"

namespace omrin {

struct WebcamGraph {};

void WebcamGraphDeleter::operator()(WebcamGraph* graph) const {
    delete graph;
}

bool webcam_join_com() {
    return false;
}

void webcam_leave_com() {}

int webcam_list_devices() {
    return -1;
}

bool webcam_open(WebcamWin32Data&, int) {
    return false;
}

bool webcam_grab(WebcamWin32Data&) {
    return false;
}

void webcam_close(WebcamWin32Data& data) {
    data.graph.reset();
}

} // namespace omrin
