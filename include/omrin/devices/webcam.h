/// \file
/// Video capture from a Windows video-input device.
#pragma once

#include <omrin/core/node.h>

#include <memory>

namespace omrin {

struct WebcamWin32Data;

/// Captures frames from a video-input device through DirectShow: capture filter, then a sample grabber that
/// asks for 24-bit RGB, then a renderer that drops what it gets.
///
/// A node (`NODE_TYPE_WEBCAM_WIN32`) so that a host can keep it in its tree. The graph runs on DirectShow's
/// own threads and buffers the latest frame; `grab_frame` copies that frame on the calling thread. The
/// Linux build finds no device. No lock: use one webcam from one thread, the one that calls `initialize`,
/// which joins COM's multithreaded apartment.
///
/// Failures are told by the result; only the lines below are logged, all at the info level but the
/// missing device's:
/// - "[Webcam module] - capture device %d: %s" for each device listed, numbered from 1, with the name as
///   `get_device_name` gives it (a device whose properties cannot be read is listed and counted too, with
///   an empty name);
/// - "[Webcam module] initialization - found %d capture device(s).";
/// - "[Webcam module] - found 0 capture device. Unable to start device %d" (error);
/// - "[Webcam module] - capture device %d (%s) startup FAILED (code=%d)!" when the graph will not run, with
///   the system's result code;
/// - "[Webcam module] - capture device %d (%s) started ok.";
/// - "[Webcam module] - stopping capture device %d (%s).".
class OMRIN_API WebcamWin32 : public Node {
public:
    WebcamWin32();

    /// Stops the capture and leaves COM if `initialize` joined it.
    ~WebcamWin32() override;

    /// Joins COM, unless the thread is already in an apartment of another kind, and lists the capture
    /// devices. Once it has succeeded it returns true at once until `terminate`. False when there is no
    /// capture device at all, or the system cannot list them.
    bool initialize();

    /// Calls `initialize` and returns the number of devices it found; 0 when it failed.
    u64 get_num_webcams();

    /// Builds and runs the capture graph of one device: 1 for the first, and a negative index means 1. True
    /// at once when already started. False for 0 or an index beyond the devices, when no device exists,
    /// and when the graph cannot be built or does not run within 10 seconds. What a failed start has built
    /// stays until `stop`.
    bool start(int index);

    /// Copies the latest frame into the frame buffer. False before `start`, before the first frame has
    /// arrived, and when the copy fails; the buffer then keeps the frame it had.
    bool grab_frame();

    /// The last frame grabbed, as DirectShow delivers 24-bit RGB: 3 bytes a pixel (blue, green, red), each
    /// row padded to a multiple of 4 bytes, the rows from the bottom up (from the top down when the height is
    /// negative). Owned by the webcam and valid until the next `grab_frame`, `stop` or the destruction. Null
    /// before the first frame grabbed since `start`.
    const u8* get_frame() const;

    /// \name Frame size
    /// In pixels, as the device's format states it; 0 until known.
    ///@{
    int get_frame_width() const;
    int get_frame_height() const;
    ///@}

    /// The started device's name in UTF-8, cut between characters to at most 127 bytes; empty before the
    /// first `start`.
    const char* get_device_name() const;

    /// Stops the graph and frees it with the frame buffer. Logs nothing when `start` has named no device.
    /// Always true.
    bool stop();

    /// Leaves COM if `initialize` joined it; a later `initialize` lists the devices again. It does not stop a
    /// running capture. Always true.
    bool terminate();

private:
    std::unique_ptr<WebcamWin32Data> data_;
};

} // namespace omrin
