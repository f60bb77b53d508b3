// The synthetic capture device: a source filter with one output pin of the capture category. Connected, it
// offers one 24-bit RGB type; running, it delivers the test picture every 10 ms on a thread of its own.
#include "synthetic_camera.h"

#include <dshow.h>
#include <olectl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>

namespace omrin::test::camera {
namespace {

// Set when the library is loaded. Registration needs it to find the path of this library rather
// than that of the host program.
HMODULE this_module = nullptr;
// Counts filters and enumerators through their common base. Together with server_locks it decides
// whether the library may be unloaded.
std::atomic<long> objects_alive{0};
std::atomic<long> server_locks{0};

// Serves both as the pin's displayed name and as the id that QueryId gives and FindPin looks up.
constexpr const wchar_t* pin_name = L"Capture";

// The one type the pin offers, with its format block from the task allocator, as media types carry it.
bool make_media_type(AM_MEDIA_TYPE& type) {
    // Cleared first, so that after a failed allocation the type can still be handed to
    // free_media_type.
    type = {};
    auto* header = static_cast<VIDEOINFOHEADER*>(CoTaskMemAlloc(sizeof(VIDEOINFOHEADER)));
    if (!header) return false;
    *header = {};
    // In units of 100 ns: 100000 is 10 ms, the interval at which the streaming thread wakes.
    header->AvgTimePerFrame = 100000;
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = width;
    // A positive height means that rows run from the bottom up, so the first row of the test
    // pattern is the lowest of the picture.
    header->bmiHeader.biHeight = height;
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = 24;
    header->bmiHeader.biCompression = BI_RGB;
    // Rows of 50 pixels take 150 bytes, padded to 152; 30 of them make 4560.
    header->bmiHeader.biSizeImage = DWORD(frame_size);
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.bFixedSizeSamples = TRUE;
    type.lSampleSize = ULONG(frame_size);
    type.formattype = FORMAT_VideoInfo;
    type.cbFormat = sizeof(VIDEOINFOHEADER);
    type.pbFormat = reinterpret_cast<BYTE*>(header);
    return true;
}

void free_media_type(AM_MEDIA_TYPE& type) {
    CoTaskMemFree(type.pbFormat);
    if (type.pUnk) type.pUnk->Release();
    type = {};
}

// A partial type leaves out what it does not care about.
bool accepts(const AM_MEDIA_TYPE* type) {
    // GUID_NULL stands for "any". Only the three GUIDs are compared; the format block is not read.
    const auto matches = [](const GUID& wanted, const GUID& ours) {
        return wanted == GUID_NULL || wanted == ours;
    };
    return matches(type->majortype, MEDIATYPE_Video) && matches(type->subtype, MEDIASUBTYPE_RGB24) &&
           matches(type->formattype, FORMAT_VideoInfo);
}

// What every object here does with IUnknown; `find` answers for the interfaces of the class.
template <class Base>
class Counted : public Base {
public:
    Counted() { ++objects_alive; }
    // Virtual because Release deletes through this class, and the derived destructor must run.
    virtual ~Counted() { --objects_alive; }

    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result of the decrement is kept in a local, since the member is gone after the
        // delete.
        const long left = --references_;
        if (left == 0) delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = id == IID_IUnknown ? static_cast<Base*>(this) : find(id);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

protected:
    // Gives the pointer without a reference; QueryInterface adds it.
    virtual void* find(REFIID id) = 0;

private:
    // Starts at 1: whoever creates the object owns the first reference.
    std::atomic<long> references_{1};
};

class Filter;

// The filter's only pin, a member of it rather than an object with a life of its own. It holds
// what a connection needs: the peer, its memory input and the allocator they share. All three are
// set by Connect and cleared by disconnect().
class Pin final : public IPin, public IKsPropertySet {
public:
    explicit Pin(Filter& filter) : filter_(filter) {}
    ~Pin() { disconnect(); }

    // The pin lives as long as its filter, and counts with it.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is given through IPin, since the class has two bases with an IUnknown each and
        // COM wants the same pointer every time.
        if (id == IID_IUnknown || id == IID_IPin) *object = static_cast<IPin*>(this);
        if (id == IID_IKsPropertySet) *object = static_cast<IKsPropertySet*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) override;
    HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** peer) override {
        if (!peer) return E_POINTER;
        *peer = peer_;
        if (!peer_) return VFW_E_NOT_CONNECTED;
        // The caller receives a reference of its own and must release it.
        peer_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override {
        if (!type) return E_POINTER;
        if (!peer_) {
            *type = {};
            return VFW_E_NOT_CONNECTED;
        }
        // Made afresh for each call, so the caller owns the format block and frees it.
        return make_media_type(*type) ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
    HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override {
        if (!direction) return E_POINTER;
        *direction = PINDIR_OUTPUT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override {
        if (!id) return E_POINTER;
        // Room for the terminator too: "Capture" takes 8 characters of 2 bytes, so 16. The caller
        // frees it with CoTaskMemFree.
        const size_t bytes = (std::wcslen(pin_name) + 1) * sizeof(wchar_t);
        *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!*id) return E_OUTOFMEMORY;
        std::memcpy(*id, pin_name, bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override {
        return type && accepts(type) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    // The pin tells the capture graph builder that it is a capture pin.
    HRESULT STDMETHODCALLTYPE Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD property, void*, DWORD, void* data, DWORD size,
                                  DWORD* returned) override {
        if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
        if (property != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (returned) *returned = sizeof(GUID);
        // A null buffer with a place for the size is a query for the size alone, and succeeds.
        if (!data) return returned ? S_OK : E_POINTER;
        if (size < sizeof(GUID)) return E_UNEXPECTED;
        *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD property, DWORD* support) override {
        if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
        if (property != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (support) *support = KSPROPERTY_SUPPORT_GET;
        return S_OK;
    }

    IMemAllocator* allocator() const { return allocator_; }
    IMemInputPin* input() const { return input_; }

private:
    // Releases whatever is held, so it also serves a connection that failed halfway. The pointers
    // are cleared, which makes a second call, such as the destructor's, do nothing.
    void disconnect() {
        for (IUnknown* held : {static_cast<IUnknown*>(peer_), static_cast<IUnknown*>(input_),
                               static_cast<IUnknown*>(allocator_)})
            if (held) held->Release();
        peer_ = nullptr;
        input_ = nullptr;
        allocator_ = nullptr;
    }

    // A plain reference without a count: the pin is part of the filter, and counting it would keep
    // the filter alive for ever.
    Filter& filter_;
    IPin* peer_ = nullptr;
    IMemInputPin* input_ = nullptr;
    IMemAllocator* allocator_ = nullptr;
};

// The source itself, moving between stopped, paused and running. The first Pause or Run after a
// stop commits the allocator, Run starts the streaming thread if the pin is connected, and Stop
// ends the thread and decommits. The thread survives a pause and merely delivers nothing
// meanwhile.
class Filter final : public Counted<IBaseFilter> {
public:
    Filter() : pin_(*this) {}
    ~Filter() override {
        // The thread uses the pin and this object, so it must end before any member is destroyed.
        stop_streaming();
        if (clock_) clock_->Release();
    }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = clsid_camera;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stop() override {
        const std::lock_guard lock(mutex_);
        stop_streaming();
        // Also covers a filter that was paused but never ran: it has no thread, yet its allocator
        // is committed.
        if (state_ != State_Stopped && pin_.allocator()) pin_.allocator()->Decommit();
        state_ = State_Stopped;
        return S_OK;
    }
    // A live source delivers nothing while paused, but its thread is not waited for here: the graph pauses
    // the renderer first, and a paused renderer holds the sample it is given, and with it our thread, until
    // it runs or stops again.
    HRESULT STDMETHODCALLTYPE Pause() override {
        const std::lock_guard lock(mutex_);
        // Only a start from stopped commits; pausing a running filter finds the allocator
        // committed already.
        if (state_ == State_Stopped && pin_.allocator()) {
            const HRESULT committed = pin_.allocator()->Commit();
            if (FAILED(committed)) return committed;
        }
        state_ = State_Paused;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override {
        const std::lock_guard lock(mutex_);
        if (state_ == State_Stopped) {
            // Takes the lock a second time on this thread, which is why the mutex is recursive.
            const HRESULT paused = Pause();
            if (FAILED(paused)) return paused;
        }
        // After a pause the thread is still there, and setting the state below is enough to
        // resume. An unconnected pin has nowhere to deliver and gets no thread.
        if (!thread_ && pin_.input()) {
            // The event stays set after a stop; without the reset a new thread would end at its
            // first wait.
            ResetEvent(stop_);
            thread_ = CreateThread(nullptr, 0, stream, this, 0, nullptr);
        }
        state_ = State_Running;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE* state) override {
        if (!state) return E_POINTER;
        *state = state_;
        // Tells the graph that a paused live source has no picture to show, so it does not wait
        // for one.
        return state_ == State_Paused ? VFW_S_CANT_CUE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override {
        // The new clock is referenced before the old one is released, so setting the same clock
        // again cannot destroy it.
        if (clock) clock->AddRef();
        if (clock_) clock_->Release();
        clock_ = clock;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override {
        if (!clock) return E_POINTER;
        *clock = clock_;
        if (clock_) clock_->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override {
        if (!id || !pin) return E_POINTER;
        *pin = nullptr;
        if (std::wcscmp(id, pin_name) != 0) return VFW_E_NOT_FOUND;
        // QueryInterface adds the reference that the caller receives.
        return pin_.QueryInterface(IID_IPin, reinterpret_cast<void**>(pin));
    }
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override {
        if (!info) return E_POINTER;
        std::wcsncpy(info->achName, name_, std::size(info->achName) - 1);
        info->achName[std::size(info->achName) - 1] = L'\0';
        info->pGraph = graph_;
        // The caller gets a counted reference to the graph, although the filter itself keeps none.
        if (graph_) graph_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
        // The graph holds the filter, so the filter holds no reference back.
        graph_ = graph;
        name_[0] = L'\0';
        if (name) std::wcsncpy(name_, name, std::size(name_) - 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

    bool stopped() const { return state_ == State_Stopped; }
    Pin& pin() { return pin_; }

protected:
    void* find(REFIID id) override {
        // All three lie on one line of inheritance, so a single pointer serves them.
        if (id == IID_IPersist || id == IID_IMediaFilter || id == IID_IBaseFilter)
            return static_cast<IBaseFilter*>(this);
        return nullptr;
    }

private:
    // Takes no lock: Stop holds the mutex while it waits for this thread, so taking it here could
    // block both for ever. It may use the pin's peer and allocator because Disconnect refuses
    // unless the filter is stopped.
    static DWORD WINAPI stream(void* self) {
        auto& filter = *static_cast<Filter*>(self);
        // The wait is both the pace and the way out: a timeout after 10 ms means another picture,
        // a set event ends the loop.
        while (WaitForSingleObject(filter.stop_, 10) == WAIT_TIMEOUT) {
            if (filter.state_ != State_Running) continue;
            IMediaSample* sample = nullptr;
            // Blocks until a buffer is free; a decommitted allocator lets go with a failure.
            if (FAILED(filter.pin_.allocator()->GetBuffer(&sample, nullptr, nullptr, 0))) break;
            BYTE* bytes = nullptr;
            // A buffer smaller than the 4560 bytes of a frame is passed over and simply given
            // back.
            if (SUCCEEDED(sample->GetPointer(&bytes)) && size_t(sample->GetSize()) >= frame_size) {
                for (size_t offset = 0; offset < frame_size; ++offset) bytes[offset] = pattern(offset);
                // The buffer may be larger than the frame, so the receiver is told how much of it
                // counts.
                sample->SetActualDataLength(long(frame_size));
                sample->SetSyncPoint(TRUE);
                filter.pin_.input()->Receive(sample);
            }
            // Gives the buffer back to the allocator once no one else holds it; otherwise the pool
            // would run dry.
            sample->Release();
        }
        return 0;
    }

    // Called with the lock held, or from the destructor. The graph stops the renderer before us, so a
    // thread in the middle of a delivery is let go.
    void stop_streaming() {
        if (!thread_) return;
        SetEvent(stop_);
        // Lets a thread waiting for a buffer go; the next pause commits the allocator again.
        pin_.allocator()->Decommit();
        // Must come after both the event and the decommit: the thread may be in its wait or
        // blocked in GetBuffer, and each needs its own wake-up.
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }

    // Guards the changes of state in Stop, Pause and Run.
    std::recursive_mutex mutex_;
    // Atomic because the streaming thread, and the pin through stopped(), read it without the
    // lock.
    std::atomic<FILTER_STATE> state_{State_Stopped};
    IFilterGraph* graph_ = nullptr;
    IReferenceClock* clock_ = nullptr;
    wchar_t name_[128] = {};
    // A manual-reset event, so it stays set until Run resets it.
    HANDLE stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
    Pin pin_;
};

ULONG STDMETHODCALLTYPE Pin::AddRef() {
    return filter_.AddRef();
}
ULONG STDMETHODCALLTYPE Pin::Release() {
    return filter_.Release();
}

// Offers the one type to the receiver, then agrees on an allocator: the receiver's own if it has
// one, else the system's standard one. A failure after the receiver has accepted undoes both
// sides, so the pin is either fully connected or not at all.
HRESULT STDMETHODCALLTYPE Pin::Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) {
    if (!receiver) return E_POINTER;
    if (peer_) return VFW_E_ALREADY_CONNECTED;
    if (!filter_.stopped()) return VFW_E_NOT_STOPPED;
    if (wanted && !accepts(wanted)) return VFW_E_TYPE_NOT_ACCEPTED;

    AM_MEDIA_TYPE type;
    if (!make_media_type(type)) return E_OUTOFMEMORY;
    // The receiver copies what it wants to keep, so the type is freed whatever the answer.
    HRESULT result = receiver->ReceiveConnection(this, &type);
    free_media_type(type);
    if (FAILED(result)) return VFW_E_NO_ACCEPTABLE_TYPES;

    peer_ = receiver;
    peer_->AddRef();
    result = receiver->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input_));
    if (SUCCEEDED(result) && FAILED(input_->GetAllocator(&allocator_))) {
        result = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  reinterpret_cast<void**>(&allocator_));
    }
    if (SUCCEEDED(result)) {
        ALLOCATOR_PROPERTIES wanted_properties{}, actual{};
        input_->GetAllocatorRequirements(&wanted_properties);
        // The receiver's wishes are raised to what the source needs: two buffers of 4560 bytes and
        // an alignment of 1. If it states none, the zeros set above become exactly these.
        wanted_properties.cBuffers = std::max<long>(wanted_properties.cBuffers, 2);
        wanted_properties.cbBuffer = std::max<long>(wanted_properties.cbBuffer, long(frame_size));
        wanted_properties.cbAlign = std::max<long>(wanted_properties.cbAlign, 1);
        result = allocator_->SetProperties(&wanted_properties, &actual);
    }
    // FALSE says that the samples are not read-only, so the receiver may change them in place.
    if (SUCCEEDED(result)) result = input_->NotifyAllocator(allocator_, FALSE);
    if (FAILED(result)) {
        // The receiver believes itself connected by now and must be told before our references go.
        receiver->Disconnect();
        disconnect();
    }
    return result;
}

HRESULT STDMETHODCALLTYPE Pin::Disconnect() {
    if (!peer_) return S_FALSE;
    // The streaming thread uses the peer and the allocator without a lock, so they may not go
    // while it could run.
    if (!filter_.stopped()) return VFW_E_NOT_STOPPED;
    disconnect();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Pin::QueryPinInfo(PIN_INFO* info) {
    if (!info) return E_POINTER;
    info->pFilter = &filter_;
    // The caller receives this reference and must release it.
    filter_.AddRef();
    info->dir = PINDIR_OUTPUT;
    std::wcsncpy(info->achName, pin_name, std::size(info->achName) - 1);
    info->achName[std::size(info->achName) - 1] = L'\0';
    return S_OK;
}

// An enumeration of one item, made by `make`, that keeps its filter alive.
template <class Enumerator, class Item>
class OneItem final : public Counted<Enumerator> {
public:
    OneItem(Filter& filter, Item* (*make)(Filter&), unsigned position = 0)
        : filter_(filter), make_(make), position_(position) {
        filter_.AddRef();
    }
    ~OneItem() override { filter_.Release(); }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item** items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        ULONG given = 0;
        // The position is 0 before the item and 1 after it. Asking for 3 at the start gives 1 and
        // S_FALSE; asking again gives 0.
        if (count > 0 && position_ == 0) {
            items[0] = make_(filter_);
            if (!items[0]) return E_OUTOFMEMORY;
            position_ = 1;
            given = 1;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // From the start, skipping 1 succeeds and skipping 2 gives S_FALSE; both end at position
        // 1.
        const bool enough = position_ + unsigned(count) <= 1;
        position_ = std::min(position_ + unsigned(count), 1u);
        return enough ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Enumerator** copy) override {
        if (!copy) return E_POINTER;
        *copy = new OneItem(filter_, make_, position_);
        return S_OK;
    }

protected:
    void* find(REFIID id) override {
        return id == __uuidof(Enumerator) ? static_cast<Enumerator*>(this) : nullptr;
    }

private:
    Filter& filter_;
    // A plain function pointer, so the lambdas passed in may capture nothing and get the filter as
    // an argument.
    Item* (*make_)(Filter&);
    unsigned position_;
};

HRESULT STDMETHODCALLTYPE Pin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    *types = new OneItem<IEnumMediaTypes, AM_MEDIA_TYPE>(filter_, [](Filter&) {
        // The caller owns both the structure and its format block. If the block cannot be had, the
        // structure is freed and null makes Next report the lack of memory.
        auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
        if (type && !make_media_type(*type)) {
            CoTaskMemFree(type);
            type = nullptr;
        }
        return type;
    });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Filter::EnumPins(IEnumPins** pins) {
    if (!pins) return E_POINTER;
    *pins = new OneItem<IEnumPins, IPin>(*this, [](Filter& filter) -> IPin* {
        // The reference for the caller; being the pin's, it keeps the whole filter alive.
        filter.pin().AddRef();
        return &filter.pin();
    });
    return S_OK;
}

// Makes the filters. There is one static factory that is never deleted, so its reference counts
// are constants and it does not keep the library loaded; LockServer does that.
class Factory final : public IClassFactory {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* filter = new (std::nothrow) Filter;
        if (!filter) return E_OUTOFMEMORY;
        const HRESULT result = filter->QueryInterface(id, object);
        // Drops the creator's reference. If the interface was found, the caller's remains; if not,
        // this deletes the filter.
        filter->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        server_locks += lock ? 1 : -1;
        return S_OK;
    }
};

Factory factory;

// The registry path of a class, with the GUID in braces as StringFromGUID2 writes it.
std::wstring class_key(const GUID& clsid) {
    wchar_t text[64];
    StringFromGUID2(clsid, text, int(std::size(text)));
    return std::wstring(L"CLSID\\") + text;
}

bool set_value(HKEY key, const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and includes the terminator: "Both" takes 10. A null name sets the
    // key's default value.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The COM server's entry for the filter.
bool register_class() {
    wchar_t path[MAX_PATH];
    if (!GetModuleFileNameW(this_module, path, MAX_PATH)) return false;
    HKEY key = nullptr;
    const std::wstring name = class_key(clsid_camera) + L"\\InprocServer32";
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The default value is the path of the library; "Both" lets the filter be created in either
    // kind of apartment.
    const bool written = set_value(key, nullptr, path) && set_value(key, L"ThreadingModel", L"Both");
    RegCloseKey(key);
    return written;
}

// Calls `body` with the filter mapper, in COM, joined here for the call when the thread was not in it yet.
template <class Body>
HRESULT with_mapper(Body body) {
    // Fails if the thread already belongs to a single-threaded apartment. COM is usable then too,
    // so the call goes on and only skips the matching CoUninitialize.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IFilterMapper2* mapper = nullptr;
    HRESULT result = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                      reinterpret_cast<void**>(&mapper));
    if (SUCCEEDED(result)) {
        result = body(mapper);
        // Released before COM may be left below.
        mapper->Release();
    }
    if (SUCCEEDED(joined)) CoUninitialize();
    return result;
}

} // namespace
} // namespace omrin::test::camera

using namespace omrin::test::camera;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) this_module = instance;
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return clsid == clsid_camera ? factory.QueryInterface(id, object) : CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() {
    // S_OK allows the unloading: no filter or enumerator is alive and no client has locked the
    // server.
    return objects_alive == 0 && server_locks == 0 ? S_OK : S_FALSE;
}

namespace {

// Writes the class first, then lists it as a video-input device. The name is also the instance
// under the category, so the two names stand side by side as two devices of one class.
HRESULT register_device(const wchar_t* name) {
    if (!register_class()) return SELFREG_E_CLASS;
    return with_mapper([name](IFilterMapper2* mapper) {
        const REGPINTYPES type = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};
        REGFILTERPINS pin = {};
        pin.bOutput = TRUE;
        pin.nMediaTypes = 1;
        pin.lpMediaType = &type;
        REGFILTER2 filter = {};
        filter.dwVersion = 1;
        // Keeps the graph builder from choosing the filter by itself; it is used only when asked
        // for.
        filter.dwMerit = MERIT_DO_NOT_USE;
        filter.cPins = 1;
        filter.rgPins = &pin;
        return mapper->RegisterFilter(clsid_camera, name, nullptr, &CLSID_VideoInputDeviceCategory, name,
                                      &filter);
    });
}

} // namespace

STDAPI DllRegisterServer() {
    return register_device(camera_name);
}

STDAPI RegisterLocalisedCamera() {
    return register_device(localised_camera_name);
}

// Forgets both devices.
STDAPI DllUnregisterServer() {
    HRESULT result = S_OK;
    for (const wchar_t* name : {camera_name, localised_camera_name}) {
        const HRESULT forgotten = with_mapper([name](IFilterMapper2* mapper) {
            return mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, name, clsid_camera);
        });
        // Only the plain name decides the result, since the localised device may never have been
        // registered.
        if (name == camera_name) result = forgotten;
    }
    // Both devices share this class entry, so it goes once, after the loop.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, class_key(clsid_camera).c_str());
    return result;
}
