// Late-bound calls into Excel's object model: each member is looked up by name
// (GetIDsOfNames) and called through IDispatch::Invoke, as a scripting client does.
// Standard library and the Windows SDK only.
#include "output/excel/comconnector.h"

#include "base/utf.h"

#ifndef _WIN32
#error "The COM connector is built for Windows only."
#endif

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace excel {

namespace {

// Formats an HRESULT for messages as "0x" plus eight uppercase hex digits. With the closing nul
// that is 11 characters, so the 16-byte buffer always holds it.
std::string HResultText(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(hr));
    return buf;
}

// The length comes from SysStringLen rather than a search for a nul, so text must be a real BSTR,
// such as an EXCEPINFO description; a null pointer gives an empty string.
std::string FromOle(const wchar_t *text)
{
    if (text == nullptr)
        return {};
    return Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t *>(text), SysStringLen(const_cast<BSTR>(text))));
}

// Copies a nul-terminated member name unit by unit into UTF-16 for error messages. wchar_t is
// 16-bit on Windows, so no unit is cut; name must not be null.
std::string FromName(const wchar_t *name)
{
    std::u16string s;
    for (; *name; ++name)
        s += static_cast<char16_t>(*name);
    return Utf16ToUtf8(s);
}

// COM on this thread for as long as a connection and its references live. A thread whose COM
// was set up otherwise (the GUI thread, by the toolkit) is used as it is.
class Apartment {
public:
    Apartment()
    {
        // S_FALSE, returned when this thread was already set up in the same mode, still counts as
        // success and needs its own CoUninitialize. RPC_E_CHANGED_MODE means the thread runs
        // another model, which is used without being owned.
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        FOwned = SUCCEEDED(hr);
        if (FAILED(hr) && hr != RPC_E_CHANGED_MODE)
            throw AutomationError("COM could not be set up (" + HResultText(hr) + ").");
    }
    ~Apartment()
    {
        if (FOwned)
            CoUninitialize();
    }
    Apartment(const Apartment &) = delete;
    Apartment &operator=(const Apartment &) = delete;

private:
    // True only when this object's CoInitializeEx succeeded, so the destructor undoes exactly its
    // own setup.
    bool FOwned = false;
};

// One dispatch interface pointer, released when it goes.
class Dispatch {
public:
    Dispatch() = default;
    explicit Dispatch(IDispatch *p) : FP(p) {} // takes over a reference
    // A move leaves the source null, so exactly one Dispatch releases the reference.
    Dispatch(Dispatch &&o) noexcept : FP(std::exchange(o.FP, nullptr)) {}
    // Releases the pointer held before taking o's; the self check keeps a self-move from releasing
    // the only reference.
    Dispatch &operator=(Dispatch &&o) noexcept
    {
        if (this != &o) {
            Reset();
            FP = std::exchange(o.FP, nullptr);
        }
        return *this;
    }
    ~Dispatch() { Reset(); }
    IDispatch *Get() const { return FP; }

private:
    void Reset()
    {
        if (FP)
            FP->Release();
        FP = nullptr;
    }
    IDispatch *FP = nullptr;
};

// A VARIANT argument or result that clears itself.
class Variant {
public:
    // VT_EMPTY from the start, so clearing a Variant that was never filled does nothing.
    Variant() { VariantInit(&FV); }
    ~Variant() { VariantClear(&FV); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    // Copies the VARIANT bits and resets the source to VT_EMPTY, so only the new owner's
    // VariantClear frees a BSTR or releases an object.
    Variant(Variant &&o) noexcept
    {
        FV = o.FV;
        VariantInit(&o.FV);
    }

    static Variant Int(int value)
    {
        Variant v;
        v.FV.vt = VT_I4;
        v.FV.lVal = value;
        return v;
    }
    static Variant Real(double value)
    {
        Variant v;
        v.FV.vt = VT_R8;
        v.FV.dblVal = value;
        return v;
    }
    static Variant Bool(bool value)
    {
        Variant v;
        v.FV.vt = VT_BOOL;
        v.FV.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    static Variant Text(const std::u16string &value)
    {
        Variant v;
        v.FV.vt = VT_BSTR;
        // Copies value.size() UTF-16 units, so embedded nul characters are kept; a null result
        // counts as failure only for a non-empty text.
        v.FV.bstrVal =
            SysAllocStringLen(reinterpret_cast<const OLECHAR *>(value.data()), static_cast<UINT>(value.size()));
        if (v.FV.bstrVal == nullptr && !value.empty())
            throw AutomationError("out of memory for a text.");
        return v;
    }
    static Variant Object(IDispatch *object)
    {
        Variant v;
        v.FV.vt = VT_DISPATCH;
        // The Variant takes a reference of its own, dropped by VariantClear in the destructor,
        // while the caller keeps its own reference.
        v.FV.pdispVal = object;
        if (object)
            object->AddRef();
        return v;
    }

    VARIANT &Raw() { return FV; }
    // The object the result holds, with a reference of its own.
    Dispatch TakeObject(const wchar_t *member)
    {
        if (FV.vt != VT_DISPATCH || FV.pdispVal == nullptr)
            throw AutomationError("Excel returned no object for " + FromName(member) + ".");
        IDispatch *p = FV.pdispVal;
        // This Variant's destructor still calls VariantClear and releases the reference the result
        // holds, so the returned Dispatch needs one more.
        p->AddRef();
        return Dispatch(p);
    }

private:
    VARIANT FV;
};

// Calls member of object: kind is DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
// (the value to put is the last argument).
Variant Invoke(IDispatch *object, WORD kind, const wchar_t *member, std::vector<Variant> args = {})
{
    if (object == nullptr)
        throw AutomationError("no Excel object to call " + FromName(member) + " on.");
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    // Every call looks the name up again before invoking; no DISPID is kept between calls.
    HRESULT hr = object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        throw AutomationError("Excel does not know " + FromName(member) + " (" + HResultText(hr) + ").");

    // The arguments go in reverse order.
    std::vector<VARIANTARG> reversed;
    reversed.reserve(args.size());
    // The copies are shallow: each VARIANTARG shares the BSTR or object of its Variant in args,
    // which owns it until this function returns, and reversed never clears. For Cells.Item(row,
    // column) = value, rgvarg[0] is value and rgvarg[2] is row.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(it->Raw());
    DISPPARAMS params{};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    // A property put must name its value argument DISPID_PROPERTYPUT. After the reversal that
    // value, the last of args, sits at rgvarg[0], the place named arguments occupy.
    DISPID namedPut = DISPID_PROPERTYPUT;
    if (kind == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &namedPut;
        params.cNamedArgs = 1;
    }
    Variant result;
    EXCEPINFO info{};
    UINT argError = 0;
    // No result is requested for a put. For the other kinds result starts as VT_EMPTY, so a member
    // that returns nothing leaves it empty.
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params,
                        kind == DISPATCH_PROPERTYPUT ? nullptr : &result.Raw(), &info, &argError);
    if (FAILED(hr)) {
        // A server may defer filling EXCEPINFO; the callback must run before bstrDescription is
        // read.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        std::string text = "Excel refused " + FromName(member) + " (" + HResultText(hr) + ")";
        if (info.bstrDescription)
            text += ": " + FromOle(info.bstrDescription);
        // The caller owns the three EXCEPINFO strings and must free them before throwing;
        // SysFreeString ignores a null one.
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        throw AutomationError(text + ".");
    }
    return result;
}

// Reads a property whose value is an object, for example a workbook's Styles, as an owned
// Dispatch. Throws when the value is not a non-null object.
Dispatch GetObject(IDispatch *object, const wchar_t *member, std::vector<Variant> args = {})
{
    return Invoke(object, DISPATCH_PROPERTYGET, member, std::move(args)).TakeObject(member);
}

// Calls a method that returns an object, such as Styles.Add, with the same check as GetObject.
Dispatch CallObject(IDispatch *object, const wchar_t *member, std::vector<Variant> args = {})
{
    return Invoke(object, DISPATCH_METHOD, member, std::move(args)).TakeObject(member);
}

// Sets one property; the value travels as the single, named put argument.
void Put(IDispatch *object, const wchar_t *member, Variant value)
{
    std::vector<Variant> args;
    args.push_back(std::move(value));
    Invoke(object, DISPATCH_PROPERTYPUT, member, std::move(args));
}

// Borders(index).<member> = value on a style or a range.
void PutBorder(IDispatch *object, int index, const wchar_t *member, int value)
{
    std::vector<Variant> args;
    args.push_back(Variant::Int(index));
    // The Borders item lives until the end of this function and is released after the put.
    const Dispatch border = GetObject(object, L"Borders", std::move(args));
    Put(border.Get(), member, Variant::Int(value));
}

// The references of one connection keep COM set up until the last of them goes.
using Shared = std::shared_ptr<Apartment>;

// Wraps one Excel Style. Each font setter fetches Font again and releases it when the statement
// ends, so three font settings cost three Font lookups.
class ComStyle final : public StyleRef {
public:
    ComStyle(Shared a, Dispatch d) : FA(std::move(a)), FD(std::move(d)) {}
    void SetFontBold(bool bold) override { Put(Font().Get(), L"Bold", Variant::Bool(bold)); }
    void SetFontSize(double points) override { Put(Font().Get(), L"Size", Variant::Real(points)); }
    void SetFontName(const std::u16string &name) override { Put(Font().Get(), L"Name", Variant::Text(name)); }
    void SetHorizontalAlignment(int a) override { Put(FD.Get(), L"HorizontalAlignment", Variant::Int(a)); }
    void SetVerticalAlignment(int a) override { Put(FD.Get(), L"VerticalAlignment", Variant::Int(a)); }
    void SetNumberFormat(const std::u16string &f) override { Put(FD.Get(), L"NumberFormat", Variant::Text(f)); }
    void SetBorderLineStyle(int index, int lineStyle) override { PutBorder(FD.Get(), index, L"LineStyle", lineStyle); }
    void SetBorderWeight(int index, int weight) override { PutBorder(FD.Get(), index, L"Weight", weight); }

private:
    Dispatch Font() { return GetObject(FD.Get(), L"Font"); }
    // FA is declared before FD, and members are destroyed in reverse order, so the interface is
    // released before this object's share of the apartment goes. The other wrappers keep the same
    // order.
    Shared FA;
    Dispatch FD;
};

// Wraps an Excel Range. Get exposes the raw pointer so that ComSheet::Range can pass two ranges
// back to Excel as arguments.
class ComRange final : public RangeRef {
public:
    ComRange(Shared a, Dispatch d) : FA(std::move(a)), FD(std::move(d)) {}
    IDispatch *Get() const { return FD.Get(); }

    void SetStyle(const std::u16string &name) override { Put(FD.Get(), L"Style", Variant::Text(name)); }
    void Merge() override { Invoke(FD.Get(), DISPATCH_METHOD, L"Merge"); }
    void SetBorderLineStyle(int index, int lineStyle) override { PutBorder(FD.Get(), index, L"LineStyle", lineStyle); }
    void SetBorderWeight(int index, int weight) override { PutBorder(FD.Get(), index, L"Weight", weight); }
    // Interior, like Font in ComStyle, is fetched anew for each setting.
    void SetInteriorColorIndex(int index) override { Put(Interior().Get(), L"ColorIndex", Variant::Int(index)); }
    void SetInteriorPattern(int pattern) override { Put(Interior().Get(), L"Pattern", Variant::Int(pattern)); }
    void SetInteriorPatternColorIndex(int index) override
    {
        Put(Interior().Get(), L"PatternColorIndex", Variant::Int(index));
    }
    void SetColumnWidth(double characters) override { Put(FD.Get(), L"ColumnWidth", Variant::Real(characters)); }

private:
    Dispatch Interior() { return GetObject(FD.Get(), L"Interior"); }
    Shared FA;
    Dispatch FD;
};

class ComSheet final : public SheetRef {
public:
    ComSheet(Shared a, Dispatch d) : FA(std::move(a)), FD(std::move(d)) {}

    // Writes through Cells.Item(row, column) = value as one put with three arguments, rather than
    // fetching the cell and setting a property on it.
    void SetCellItem(int row, int column, const std::u16string &value) override
    {
        const Dispatch cells = GetObject(FD.Get(), L"Cells");
        std::vector<Variant> args;
        args.push_back(Variant::Int(row));
        args.push_back(Variant::Int(column));
        args.push_back(Variant::Text(value));
        Invoke(cells.Get(), DISPATCH_PROPERTYPUT, L"Item", std::move(args));
    }
    std::unique_ptr<RangeRef> Cells(int row, int column) override
    {
        std::vector<Variant> args;
        args.push_back(Variant::Int(row));
        args.push_back(Variant::Int(column));
        // The cell comes back as a range that shares this connection's apartment.
        return std::make_unique<ComRange>(FA, GetObject(FD.Get(), L"Cells", std::move(args)));
    }
    std::unique_ptr<RangeRef> Range(const RangeRef &first, const RangeRef &last) override
    {
        // Only ranges made by this connector can be combined. Their pointers go to
        // Sheet.Range(first, last), each wrapped in a Variant that holds a reference for the call.
        const auto *a = dynamic_cast<const ComRange *>(&first);
        const auto *b = dynamic_cast<const ComRange *>(&last);
        if (!a || !b)
            throw AutomationError("a range must be made of Excel cells.");
        std::vector<Variant> args;
        args.push_back(Variant::Object(a->Get()));
        args.push_back(Variant::Object(b->Get()));
        return std::make_unique<ComRange>(FA, GetObject(FD.Get(), L"Range", std::move(args)));
    }

private:
    Shared FA;
    Dispatch FD;
};

class ComWorkbook final : public WorkbookRef {
public:
    ComWorkbook(Shared a, Dispatch d) : FA(std::move(a)), FD(std::move(d)) {}

    std::unique_ptr<StyleRef> AddStyle(const std::u16string &name) override
    {
        const Dispatch styles = GetObject(FD.Get(), L"Styles");
        std::vector<Variant> args;
        args.push_back(Variant::Text(name));
        // Calls Styles.Add(name) and wraps the new style; the Styles collection is released when
        // this returns.
        return std::make_unique<ComStyle>(FA, CallObject(styles.Get(), L"Add", std::move(args)));
    }

private:
    Shared FA;
    Dispatch FD;
};

class ComApplication final : public ApplicationRef {
public:
    ComApplication(Shared a, Dispatch d) : FA(std::move(a)), FD(std::move(d)) {}

    std::unique_ptr<WorkbookRef> AddWorkbook() override
    {
        const Dispatch books = GetObject(FD.Get(), L"WorkBooks");
        return std::make_unique<ComWorkbook>(FA, CallObject(books.Get(), L"Add"));
    }
    std::unique_ptr<SheetRef> AddSheet() override
    {
        const Dispatch sheets = GetObject(FD.Get(), L"Sheets");
        // The sheet is added through the application's Sheets collection, not through a workbook
        // object.
        return std::make_unique<ComSheet>(FA, CallObject(sheets.Get(), L"Add"));
    }
    void SetCaption(const std::u16string &caption) override { Put(FD.Get(), L"Caption", Variant::Text(caption)); }
    void SetVisible(bool visible) override { Put(FD.Get(), L"Visible", Variant::Bool(visible)); }

private:
    Shared FA;
    Dispatch FD;
};

class ComConnector final : public Connector {
public:
    // The argument is not used. The apartment is made first so COM is ready for CLSIDFromProgID;
    // if a later step throws, dropping the shared_ptr undoes that setup.
    std::unique_ptr<ApplicationRef> Connect(std::u16string_view) override
    {
        auto apartment = std::make_shared<Apartment>();
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(L"Excel.Application", &clsid);
        if (FAILED(hr))
            throw AutomationError("Microsoft Excel is not installed (Excel.Application is not registered, " +
                                  HResultText(hr) + ").");
        // A running Excel is used as it is; otherwise a new one is started and shown.
        IDispatch *app = nullptr;
        IUnknown *running = nullptr;
        // GetActiveObject gives an IUnknown. IDispatch is asked for by QueryInterface and the
        // IUnknown is released either way; if the query fails, a new instance is started instead.
        if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running != nullptr) {
            hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&app));
            running->Release();
            if (FAILED(hr))
                app = nullptr;
        }
        if (app == nullptr) {
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void **>(&app));
            if (FAILED(hr))
                throw AutomationError("Microsoft Excel could not be started (" + HResultText(hr) + ").");
            // Wrapped at once, so the reference is released if setting Visible throws.
            Dispatch started(app);
            Put(started.Get(), L"visible", Variant::Bool(true));
            return std::make_unique<ComApplication>(std::move(apartment), std::move(started));
        }
        // An attached instance keeps its visibility as it is.
        return std::make_unique<ComApplication>(std::move(apartment), Dispatch(app));
    }
};

} // namespace

// The connector keeps no state; each Connect call sets up its own apartment.
std::unique_ptr<Connector> MakeComConnector() { return std::make_unique<ComConnector>(); }

} // namespace excel
