#include <omrin/devices/webcam.h>

#include "devices/camera/synthetic_camera.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dshow.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Defined in the strmiids library, but declared by no header.
extern "C" const CLSID CLSID_NullRenderer;

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs the body on a thread of its own, whose COM state nothing else has touched.
template <class Body>
void on_fresh_thread(Body body) {
    std::thread(body).join();
}

TEST(WebcamCom, LeavesNoApartmentBehindWhenThereIsNoDevice) {
    on_fresh_thread([] {
        LogCapture log;
        {
            WebcamWin32 webcam;
            EXPECT_FALSE(webcam.initialize());
            EXPECT_FALSE(webcam.initialize());
            EXPECT_FALSE(webcam.start(1));
        }
        // S_OK: a new join, so the webcam balanced each of its own.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(WebcamCom, TerminateLeavesTheApartmentItJoined) {
    on_fresh_thread([] {
        LogCapture log;
        WebcamWin32 webcam;
        webcam.initialize();
        webcam.terminate();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

// The library next to this program that holds the synthetic devices, and one of its entry points.
HRESULT call_camera_library(const char* entry) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, length);
    file.replace(file.find_last_of(L'\\') + 1, std::wstring::npos, L"synthetic_camera.dll");
    HMODULE library = LoadLibraryW(file.c_str());
    if (!library) return HRESULT_FROM_WIN32(GetLastError());
    const auto function =
        reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(library, entry)));
    const HRESULT result = function ? function() : E_NOTIMPL;
    FreeLibrary(library);
    return result;
}

// A run cut short may have left the devices registered, which the tests without a device would see.
class ForgetTheSyntheticDevices : public testing::Environment {
public:
    void SetUp() override { call_camera_library("DllUnregisterServer"); }
};
[[maybe_unused]] const testing::Environment* const forget_devices =
    testing::AddGlobalTestEnvironment(new ForgetTheSyntheticDevices);

class WebcamWithDevice : public testing::Test {
protected:
    WebcamWithDevice() { EXPECT_EQ(call_camera_library("DllRegisterServer"), S_OK); }
    ~WebcamWithDevice() override {
        webcam.reset();
        call_camera_library("DllUnregisterServer");
    }

    // The number under which the webcam listed the device of this name; 0 when it did not.
    int number_of(const wchar_t* name) {
        webcam->get_num_webcams();
        const std::string wanted(name, name + std::wcslen(name));
        for (const std::string& line : log.lines()) {
            int number = 0;
            if (line.size() > wanted.size() &&
                line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0 &&
                std::sscanf(line.c_str(), "[Webcam module] - capture device %d:", &number) == 1)
                return number;
        }
        return 0;
    }

    // Grabs until a frame has come, for at most 5 seconds.
    bool grab() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!webcam->grab_frame()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void expect_the_pattern() {
        ASSERT_TRUE(grab());
        ASSERT_EQ(webcam->get_frame_width(), camera::width);
        ASSERT_EQ(webcam->get_frame_height(), camera::height);
        const u8* frame = webcam->get_frame();
        ASSERT_NE(frame, nullptr);
        size_t wrong = 0;
        for (size_t offset = 0; offset < camera::frame_size; ++offset)
            wrong += frame[offset] != camera::pattern(offset);
        EXPECT_EQ(wrong, 0u) << "bytes that differ from the pattern";
    }

    LogCapture log;
    std::unique_ptr<WebcamWin32> webcam = std::make_unique<WebcamWin32>();
};

// UTF-8 of characters below U+10000, cut before the first one that would end beyond `limit` bytes.
std::string utf8_within(const wchar_t* text, size_t limit) {
    std::string out;
    for (; *text; ++text) {
        const unsigned c = *text;
        std::string bytes;
        if (c < 0x80)
            bytes = {char(c)};
        else if (c < 0x800)
            bytes = {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else
            bytes = {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        if (out.size() + bytes.size() > limit) break;
        out += bytes;
    }
    return out;
}

TEST_F(WebcamWithDevice, ALocalisedNameIsListedInUtf8CutBetweenCharacters) {
    call_camera_library("DllUnregisterServer");
    ASSERT_EQ(call_camera_library("RegisterLocalisedCamera"), S_OK);
    const std::string name = utf8_within(camera::localised_camera_name, 127);
    ASSERT_EQ(name.size(), 125u);
    webcam->get_num_webcams();
    const std::string listed = "[Webcam module] - capture device 1: " + name;
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= listed.size() &&
               line.compare(line.size() - listed.size(), listed.size(), listed) == 0;
    }));
    ASSERT_TRUE(webcam->start(1));
    EXPECT_EQ(std::string(webcam->get_device_name()), name);
}

TEST_F(WebcamWithDevice, DeliversTheDevicesPictureAgainAfterARestart) {
    const int number = number_of(camera::camera_name);
    ASSERT_GT(number, 0);
    EXPECT_TRUE(log.has("[Webcam module] initialization - found 1 capture device(s)."));

    ASSERT_TRUE(webcam->start(number));
    EXPECT_STREQ(webcam->get_device_name(), "Synthetic Test Camera");
    const std::string started =
        "[Webcam module] - capture device " + std::to_string(number) + " (Synthetic Test Camera) ";
    EXPECT_TRUE(log.has(started + "started ok."));
    expect_the_pattern();

    log.clear();
    EXPECT_TRUE(webcam->start(number));
    EXPECT_THAT(log.lines(), IsEmpty());

    EXPECT_TRUE(webcam->stop());
    EXPECT_TRUE(log.has("[Webcam module] - stopping capture device " + std::to_string(number) +
                        " (Synthetic Test Camera)."));
    EXPECT_EQ(webcam->get_frame(), nullptr);
    EXPECT_EQ(webcam->get_frame_width(), 0);
    EXPECT_FALSE(webcam->grab_frame());

    ASSERT_TRUE(webcam->start(number));
    expect_the_pattern();
}

TEST_F(WebcamWithDevice, ANegativeIndexStartsTheFirstDevice) {
    ASSERT_EQ(number_of(camera::camera_name), 1);
    ASSERT_TRUE(webcam->start(-3));
    EXPECT_STREQ(webcam->get_device_name(), "Synthetic Test Camera");
    EXPECT_TRUE(log.has("[Webcam module] - capture device -3 (Synthetic Test Camera) started ok."));
    expect_the_pattern();
}

TEST_F(WebcamWithDevice, NoDeviceAtIndexZeroOrBeyondTheLastAndNoLine) {
    ASSERT_EQ(webcam->get_num_webcams(), 1u);
    for (const int index : {0, 2}) {
        log.clear();
        EXPECT_FALSE(webcam->start(index)) << index;
        EXPECT_THAT(log.lines(), IsEmpty());
        EXPECT_STREQ(webcam->get_device_name(), "");
    }
}

struct ReleaseCom {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using Held = std::unique_ptr<Interface, ReleaseCom>;

template <class Interface>
Held<Interface> create(REFCLSID type) {
    Interface* object = nullptr;
    CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface),
                     reinterpret_cast<void**>(&object));
    return Held<Interface>(object);
}

// A graph that stops pauses its filters first, renderer first, and a paused renderer keeps the sample it is
// given, and the thread that gave it. A device whose pause waited for that thread would never be stopped, and
// the webcam's stop would wait for ever.
TEST_F(WebcamWithDevice, TheDeviceStopsWhileAPausedRendererHoldsItsSample) {
    on_fresh_thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        struct Graph {
            Held<IBaseFilter> device = create<IBaseFilter>(camera::clsid_camera);
            Held<IBaseFilter> renderer = create<IBaseFilter>(CLSID_NullRenderer);
            Held<IGraphBuilder> graph = create<IGraphBuilder>(CLSID_FilterGraph);
            Held<ICaptureGraphBuilder2> builder = create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
            Held<IMediaControl> control;
        };
        auto parts = std::make_unique<Graph>();
        ASSERT_TRUE(parts->device && parts->renderer && parts->graph && parts->builder);
        ASSERT_EQ(parts->builder->SetFiltergraph(parts->graph.get()), S_OK);
        ASSERT_EQ(parts->graph->AddFilter(parts->device.get(), L"Device"), S_OK);
        ASSERT_EQ(parts->graph->AddFilter(parts->renderer.get(), L"Renderer"), S_OK);
        ASSERT_EQ(parts->builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, parts->device.get(),
                                               nullptr, parts->renderer.get()),
                  S_OK);
        IMediaControl* control = nullptr;
        ASSERT_EQ(parts->graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control)),
                  S_OK);
        parts->control.reset(control);
        ASSERT_TRUE(SUCCEEDED(control->Run()));

        // The renderer paused alone stands for the moment between the graph pausing it and the device.
        ASSERT_TRUE(SUCCEEDED(parts->renderer->Pause()));
        Sleep(100);
        HANDLE stopping = CreateThread(
            nullptr, 0, [](void* graph) { return DWORD(static_cast<IMediaControl*>(graph)->Stop()); },
            control, 0, nullptr);
        ASSERT_NE(stopping, nullptr);
        const bool stopped = WaitForSingleObject(stopping, 5000) == WAIT_OBJECT_0;
        DWORD result = DWORD(E_FAIL);
        GetExitCodeThread(stopping, &result);
        CloseHandle(stopping);
        if (!stopped) {
            // Still stopping: the graph and the apartment are left to it.
            parts.release();
            FAIL() << "the graph did not stop within 5 s";
        }
        EXPECT_EQ(HRESULT(result), S_OK);
        parts.reset();
        CoUninitialize();
    });
}

// A filter graph that builds as the system's own does, by handing each call to one, but whose Run never
// gets further than saying that the graph is on its way.
class StallingGraph final : public IGraphBuilder, public IMediaControl {
public:
    explicit StallingGraph(IGraphBuilder* graph) : graph_(graph) {
        graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
    }
    ~StallingGraph() {
        if (control_) control_->Release();
        graph_->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IFilterGraph || id == IID_IGraphBuilder)
            *object = static_cast<IGraphBuilder*>(this);
        else if (id == IID_IMediaControl || id == IID_IDispatch)
            *object = static_cast<IMediaControl*>(this);
        else
            return graph_->QueryInterface(id, object);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = --references_;
        if (left == 0) delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override {
        if (name) names.emplace_back(name);
        return graph_->AddFilter(filter, name);
    }
    HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override {
        return graph_->RemoveFilter(filter);
    }
    HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** filters) override {
        return graph_->EnumFilters(filters);
    }
    HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
        return graph_->FindFilterByName(name, filter);
    }
    HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* type) override {
        return graph_->ConnectDirect(out, in, type);
    }
    HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) override { return graph_->Reconnect(pin); }
    HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override { return graph_->Disconnect(pin); }
    HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override { return graph_->SetDefaultSyncSource(); }
    HRESULT STDMETHODCALLTYPE Connect(IPin* out, IPin* in) override { return graph_->Connect(out, in); }
    HRESULT STDMETHODCALLTYPE Render(IPin* out) override { return graph_->Render(out); }
    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR list) override {
        return graph_->RenderFile(file, list);
    }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) override {
        return graph_->AddSourceFilter(file, name, filter);
    }
    HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR file) override { return graph_->SetLogFile(file); }
    HRESULT STDMETHODCALLTYPE Abort() override { return graph_->Abort(); }
    HRESULT STDMETHODCALLTYPE ShouldOperationContinue() override { return graph_->ShouldOperationContinue(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Run() override {
        ++runs;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Pause() override { return control_->Pause(); }
    HRESULT STDMETHODCALLTYPE Stop() override { return control_->Stop(); }
    HRESULT STDMETHODCALLTYPE GetState(LONG timeout, OAFilterState* state) override {
        return control_->GetState(timeout, state);
    }
    HRESULT STDMETHODCALLTYPE RenderFile(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(BSTR, IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StopWhenReady() override { return control_->StopWhenReady(); }

    static inline std::atomic<int> runs{0};
    static inline std::vector<std::wstring> names;

private:
    std::atomic<long> references_{1};
    IGraphBuilder* graph_;
    IMediaControl* control_ = nullptr;
};

// While it lives, the filter graphs that this process creates are stalling ones around the system's own.
class StallingGraphs final : public IClassFactory {
public:
    StallingGraphs() {
        CoRegisterClassObject(CLSID_FilterGraph, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    }
    ~StallingGraphs() { CoRevokeClassObject(cookie_); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The system's graph, straight from its library, as asking COM for one would come back here.
        const auto get_class = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
            reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"quartz.dll"), "DllGetClassObject")));
        IClassFactory* graphs = nullptr;
        if (!get_class ||
            FAILED(get_class(CLSID_FilterGraph, IID_IClassFactory, reinterpret_cast<void**>(&graphs))))
            return E_FAIL;
        IGraphBuilder* graph = nullptr;
        const HRESULT created =
            graphs->CreateInstance(nullptr, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
        graphs->Release();
        if (FAILED(created)) return created;
        auto* stalling = new StallingGraph(graph);
        const HRESULT result = stalling->QueryInterface(id, object);
        stalling->Release();
        return result;
    }

private:
    DWORD cookie_ = 0;
};

TEST_F(WebcamWithDevice, AGraphThatNeverRunsFailsAfterTenSeconds) {
    ASSERT_EQ(number_of(camera::camera_name), 1);
    StallingGraphs stalling;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(webcam->start(-3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GT(StallingGraph::runs, 1);
    EXPECT_GE(seconds, 9.9);
    EXPECT_LT(seconds, 20.0);
    EXPECT_TRUE(
        log.has("[Webcam module] - capture device -3 (Synthetic Test Camera) startup FAILED (code=1)!"));
    // A negative index is the first device in the graph too.
    EXPECT_THAT(StallingGraph::names, ElementsAre(L"CaptureFilter_1", L"SampleGrabber_1", L"NullRenderer_1"));
    EXPECT_FALSE(webcam->grab_frame());
    EXPECT_TRUE(webcam->stop());
}

TEST_F(WebcamWithDevice, AHostApartmentOfAnotherKindIsLeftAlone) {
    on_fresh_thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        {
            LogCapture log;
            WebcamWin32 webcam;
            EXPECT_TRUE(webcam.initialize());
            EXPECT_TRUE(webcam.terminate());
        }
        // S_FALSE: the host's apartment is still there.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    });
}

} // namespace
} // namespace omrin::test
