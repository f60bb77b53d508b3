// What the webcam keeps, and the system's side of it.
#pragma once

#include <omrin/core/base.h>

#include <memory>
#include <string>
#include <vector>

namespace omrin {

/// The capture graph and all it is built from; each system defines its own.
struct WebcamGraph;
struct WebcamGraphDeleter {
    void operator()(WebcamGraph* graph) const;
};

struct WebcamWin32Data {
    std::unique_ptr<WebcamGraph, WebcamGraphDeleter> graph;
    std::vector<u8> frame;
    size_t frame_size = 0;
    int frame_width = 0;
    int frame_height = 0;
    // Set only by a join of COM that must be balanced: a thread already in another apartment is left alone.
    bool com_initialized = false;
    bool devices_listed = false;
    bool started = false;
    int num_devices = 0;
    std::string device_name;
    int device_index = -1;
};

/// \name The system's side
///@{

/// Joins COM's multithreaded apartment; true when the join must be balanced by `webcam_leave_com`.
bool webcam_join_com();
void webcam_leave_com();

/// Logs and counts the capture devices; -1 when they cannot be listed, as when there is none.
int webcam_list_devices();

/// Builds and runs the graph of the device `number` (1 for the first), as far as it goes: what is built
/// stays in `data.graph`. Stores the device's name and the frame size.
bool webcam_open(WebcamWin32Data& data, int number);

/// Copies the latest sample into `data.frame`, and learns the frame size when the sample's size changed.
bool webcam_grab(WebcamWin32Data& data);

/// Stops the graph, if there is one, and lets it go.
void webcam_close(WebcamWin32Data& data);

///@}

} // namespace omrin
