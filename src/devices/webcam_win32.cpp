#include "devices/webcam_data.h"

#include "devices/directshow.h"

#include "platform/clock.h"
#include "platform/threads.h"

#include <omrin/core/log.h>

#include <algorithm>
#include <string>

namespace omrin {

struct WebcamGraph {
    ComRef<IGraphBuilder> graph;
    ComRef<ICaptureGraphBuilder2> builder;
    ComRef<IBaseFilter> capture;
    ComRef<IBaseFilter> grabber_filter;
    ComRef<ISampleGrabber> grabber;
    ComRef<IBaseFilter> null_renderer;
    ComRef<IMediaControl> control;
    AM_MEDIA_TYPE media_type{};

    ~WebcamGraph() { free_media_type(); }

    void free_media_type() {
        CoTaskMemFree(media_type.pbFormat);
        if (media_type.pUnk) media_type.pUnk->Release();
        media_type = {};
    }
};

void WebcamGraphDeleter::operator()(WebcamGraph* graph) const {
    delete graph;
}

namespace {

// As long as a graph may take to run before we take it to be stuck.
constexpr i64 run_time_limit_ms = 10000;

// The video-input devices, in the system's order; null when they cannot be listed, or there is none.
ComRef<IEnumMoniker> enumerate_devices() {
    ComRef<ICreateDevEnum> devices;
    ComRef<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.put_void())))
        return {};
    // An empty category answers S_FALSE, and no enumeration.
    if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.put(), 0) != S_OK) return {};
    monikers->Reset();
    return monikers;
}

// The device's description, else its friendly name, else nothing.
std::wstring device_name(IMoniker* moniker) {
    ComRef<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.put_void()))) return {};
    std::wstring name;
    for (const wchar_t* property : {L"Description", L"FriendlyName"}) {
        VARIANT value;
        VariantInit(&value);
        const bool read = SUCCEEDED(bag->Read(property, &value, nullptr)) && value.vt == VT_BSTR;
        if (read && value.bstrVal) name = value.bstrVal;
        VariantClear(&value);
        if (read) break;
    }
    return name;
}

// At most 127 bytes of UTF-8, cut between characters.
std::string narrow(const std::wstring& wide) {
    std::string text(
        size_t(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), int(wide.size()), nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), int(wide.size()), text.data(), int(text.size()), nullptr,
                        nullptr);
    size_t size = std::min<size_t>(text.size(), 127);
    while (size < text.size() && size > 0 && (u8(text[size]) & 0xC0) == 0x80) --size;
    text.resize(size);
    return text;
}

template <class Interface>
bool create(REFCLSID type, REFIID interface_id, ComRef<Interface>& object) {
    return SUCCEEDED(CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, interface_id, object.put_void()));
}

bool add_filter(IGraphBuilder* graph, IBaseFilter* filter, const wchar_t* kind, int number) {
    const std::wstring name = kind + (L"_" + std::to_wstring(number));
    return filter && SUCCEEDED(graph->AddFilter(filter, name.c_str()));
}

// The frame size of a connected media type; false, changing nothing, when it does not tell one.
bool take_frame_size(const AM_MEDIA_TYPE& type, WebcamWin32Data& data) {
    if (type.formattype != FORMAT_VideoInfo || type.cbFormat < sizeof(VIDEOINFOHEADER) || !type.pbFormat)
        return false;
    const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    data.frame_width = int(header->bmiHeader.biWidth);
    data.frame_height = int(header->bmiHeader.biHeight);
    return true;
}

// Runs the graph. A graph that says it is on its way gets asked again, but not for ever.
HRESULT run(IMediaControl* control) {
    const i64 frequency = platform::performance_frequency();
    const i64 deadline = platform::performance_count() + run_time_limit_ms * frequency / 1000;
    HRESULT result = control->Run();
    while (result == S_FALSE && platform::performance_count() < deadline) {
        platform::sleep_milliseconds(10);
        result = control->Run();
    }
    return result;
}

} // namespace

bool webcam_join_com() {
    // S_FALSE too counts a join: only a thread in another kind of apartment refuses, and that needs no leave.
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
}

void webcam_leave_com() {
    CoUninitialize();
}

int webcam_list_devices() {
    ComRef<IEnumMoniker> monikers = enumerate_devices();
    if (!monikers) return -1;
    int count = 0;
    for (ComRef<IMoniker> moniker; monikers->Next(1, moniker.put(), nullptr) == S_OK;) {
        ++count;
        LogMgr::get().tracef("[Webcam module] - capture device %d: %s", count,
                             narrow(device_name(moniker.get())).c_str());
    }
    return count;
}

bool webcam_open(WebcamWin32Data& data, int number) {
    data.graph.reset(new WebcamGraph);
    WebcamGraph& graph = *data.graph;

    ComRef<IEnumMoniker> monikers = enumerate_devices();
    if (!monikers) return false;
    bool any = false;
    ComRef<IMoniker> moniker;
    for (int counted = 0; monikers->Next(1, moniker.put(), nullptr) == S_OK; ++counted) {
        any = true;
        if (counted != number - 1) continue;
        data.device_name = narrow(device_name(moniker.get()));
        moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, graph.capture.put_void());
        break;
    }
    if (!any) return false;

    if (!create(CLSID_FilterGraph, IID_IGraphBuilder, graph.graph) ||
        !create(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, graph.builder) ||
        FAILED(graph.builder->SetFiltergraph(graph.graph.get())) ||
        !add_filter(graph.graph.get(), graph.capture.get(), L"CaptureFilter", number))
        return false;

    if (!create(CLSID_SampleGrabber, IID_IBaseFilter, graph.grabber_filter) ||
        !add_filter(graph.graph.get(), graph.grabber_filter.get(), L"SampleGrabber", number) ||
        FAILED(graph.grabber_filter->QueryInterface(IID_ISampleGrabber, graph.grabber.put_void())) ||
        FAILED(graph.grabber->SetOneShot(FALSE)) || FAILED(graph.grabber->SetBufferSamples(TRUE)))
        return false;
    graph.free_media_type();
    graph.media_type.majortype = MEDIATYPE_Video;
    graph.media_type.subtype = MEDIASUBTYPE_RGB24;
    graph.media_type.formattype = FORMAT_VideoInfo;
    if (FAILED(graph.grabber->SetMediaType(&graph.media_type))) return false;

    if (!create(CLSID_NullRenderer, IID_IBaseFilter, graph.null_renderer) ||
        !add_filter(graph.graph.get(), graph.null_renderer.get(), L"NullRenderer", number))
        return false;

    if (FAILED(graph.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, graph.capture.get(),
                                           graph.grabber_filter.get(), graph.null_renderer.get())) ||
        FAILED(graph.graph->QueryInterface(IID_IMediaControl, graph.control.put_void())))
        return false;

    const HRESULT result = run(graph.control.get());
    if (result != S_OK) {
        LogMgr::get().tracef("[Webcam module] - capture device %d (%s) startup FAILED (code=%d)!",
                             data.device_index, data.device_name.c_str(), int(result));
        return false;
    }

    graph.free_media_type();
    if (SUCCEEDED(graph.grabber->GetConnectedMediaType(&graph.media_type)))
        take_frame_size(graph.media_type, data);
    return true;
}

bool webcam_grab(WebcamWin32Data& data) {
    WebcamGraph* graph = data.graph.get();
    if (!graph || !graph->grabber) return false;
    long size = 0;
    if (FAILED(graph->grabber->GetCurrentBuffer(&size, nullptr)) || size <= 0) return false;
    const bool size_changed = data.frame.size() != size_t(size);
    if (size_changed) data.frame.resize(size_t(size));
    data.frame_size = size_t(size);
    if (FAILED(graph->grabber->GetCurrentBuffer(&size, reinterpret_cast<long*>(data.frame.data()))))
        return false;
    if (size_changed) {
        graph->free_media_type();
        if (FAILED(graph->grabber->GetConnectedMediaType(&graph->media_type))) return false;
        take_frame_size(graph->media_type, data);
    }
    return true;
}

void webcam_close(WebcamWin32Data& data) {
    if (data.graph && data.graph->control) data.graph->control->Stop();
    data.graph.reset();
}

} // namespace omrin
