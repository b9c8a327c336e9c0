/*
 * Enumerates the imaging component's decoders, fetches the extension list of each as one wide
 * string, and splits it into narrow strings appended to one shared vector.
 */
#include "WicPictureTypes.h"

#include <objbase.h>
#include <wincodec.h>

#include "win32/Com.h"
#include "win32/Text.h"

namespace vistello {

namespace {

// Splits ".jpeg,.jpe,.jpg" into its parts (some decoders separate them by
// semicolons instead).
void AddExtensions(const std::wstring& list, std::vector<std::string>& out) {
    std::size_t start = 0;
    // With ".jpe,.jpg" (9 characters) the parts end at 4 and 9, so start goes 0, 5, 10 and the
    // loop stops; a trailing separator yields an empty part, dropped below.
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(L",;", start);
        if (end == std::wstring::npos) end = list.size();
        std::wstring part = list.substr(start, end - start);
        while (!part.empty() && part.front() == L' ') part.erase(part.begin());
        while (!part.empty() && part.back() == L' ') part.pop_back();
        if (!part.empty()) out.push_back(savers::Narrow(part));
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> InstalledPictureExtensions() {
    std::vector<std::string> extensions;
    // Declared before the COM references, so it is destroyed after they have been released.
    const savers::ComScope com(COINIT_MULTITHREADED);
    savers::ComRef<IWICImagingFactory> factory;
    savers::ComRef<IEnumUnknown> decoders;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.PutVoid())) ||
        FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, decoders.Put())))
        return extensions;
    savers::ComRef<IUnknown> item;
    ULONG fetched = 0;
    while (decoders->Next(1, item.Put(), &fetched) == S_OK && fetched == 1) {
        savers::ComRef<IWICBitmapDecoderInfo> info;
        if (FAILED(item->QueryInterface(IID_IWICBitmapDecoderInfo, info.PutVoid()))) continue;
        UINT length = 0;
        // A call without a buffer only asks for the length, which counts the terminating null.
        if (FAILED(info->GetFileExtensions(0, nullptr, &length)) || length == 0) continue;
        std::wstring list(length, L'\0');
        if (SUCCEEDED(info->GetFileExtensions(length, list.data(), &length))) {
            // Cuts the terminator off, which would otherwise stay in the last extension.
            list.resize(wcsnlen(list.c_str(), list.size()));
            AddExtensions(list, extensions);
        }
    }
    return extensions;
}

}  // namespace vistello
