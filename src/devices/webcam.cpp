/*
 * Runs one capture device at a time: initialize() joins COM and counts the devices, start() opens
 * one, grab_frame() fetches a picture, and stop() and terminate() undo the first two in reverse.
 * Flags in the shared data let the calls be repeated.
 */
#include <omrin/devices/webcam.h>

#include "devices/webcam_data.h"

#include <omrin/core/log.h>

namespace omrin {

WebcamWin32::WebcamWin32() : data_(std::make_unique<WebcamWin32Data>()) {
    set_type(NODE_TYPE_WEBCAM_WIN32);
}

WebcamWin32::~WebcamWin32() {
    // The device is closed while COM is still joined, so this order matters.
    stop();
    terminate();
}

bool WebcamWin32::initialize() {
    WebcamWin32Data& data = *data_;
    if (data.devices_listed) return true;
    // Remembered apart from the listing, so a retry after a failed listing does not join twice and
    // one leave is enough.
    if (!data.com_initialized) data.com_initialized = webcam_join_com();
    const int found = webcam_list_devices();
    // A failed listing is tried again on the next call. Finding 0 devices is a success and stays
    // until terminate().
    if (found < 0) return false;
    data.num_devices = found;
    LogMgr::get().tracef("[Webcam module] initialization - found %d capture device(s).", found);
    data.devices_listed = true;
    return true;
}

u64 WebcamWin32::get_num_webcams() {
    initialize();
    return u64(data_->num_devices);
}

bool WebcamWin32::start(int index) {
    WebcamWin32Data& data = *data_;
    // A running device stays whatever index is asked for; call stop() first to change devices.
    if (data.started) return true;
    initialize();
    data.device_index = index;
    if (data.num_devices == 0) {
        LogMgr::get().tracef_error("[Webcam module] - found 0 capture device. Unable to start device %d",
                                   index);
        return false;
    }
    if (!webcam_open(data, index < 0 ? 1 : index)) return false;
    LogMgr::get().tracef("[Webcam module] - capture device %d (%s) started ok.", index,
                         data.device_name.c_str());
    data.started = true;
    return true;
}

bool WebcamWin32::grab_frame() {
    return data_->started && webcam_grab(*data_);
}

const u8* WebcamWin32::get_frame() const {
    // Points into the object's own buffer, which stop() drops.
    return data_->frame.empty() ? nullptr : data_->frame.data();
}

int WebcamWin32::get_frame_width() const {
    return data_->frame_width;
}

int WebcamWin32::get_frame_height() const {
    return data_->frame_height;
}

const char* WebcamWin32::get_device_name() const {
    return data_->device_name.c_str();
}

bool WebcamWin32::stop() {
    WebcamWin32Data& data = *data_;
    if (!data.device_name.empty()) {
        LogMgr::get().tracef("[Webcam module] - stopping capture device %d (%s).", data.device_index,
                             data.device_name.c_str());
    }
    // Runs even when nothing was started, so whatever a failed start left open is closed too.
    webcam_close(data);
    data.frame = {};
    data.frame_width = 0;
    data.frame_height = 0;
    data.started = false;
    return true;
}

bool WebcamWin32::terminate() {
    WebcamWin32Data& data = *data_;
    if (data.com_initialized) webcam_leave_com();
    // Cleared so that a second call, such as the destructor's, does not leave COM again.
    data.com_initialized = false;
    data.devices_listed = false;
    return true;
}

} // namespace omrin
