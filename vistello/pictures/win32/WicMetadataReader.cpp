/*
 * Collects the metadata behind captions and star ratings, and filters pictures by rating. A JPEG
 * is parsed from a buffered head; when that parser declines a file, Stars opens it through the
 * imaging component and asks the first frame's query reader for each field under a list of names,
 * the first usable answer winning. Both ways fill the same metadata structure, from which the
 * stars are worked out. The filter asks the rating cache before it opens a file and adds what it
 * had to read. Loading and saving that cache are separate calls, so new ratings last beyond the
 * run only if the caller saves them.
 */
#include "WicMetadataReader.h"

#include <objbase.h>
#include <propidl.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "DeckStateFile.h"
#include "picture/JpegMetadata.h"
#include "FileHandleStream.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {

namespace {

using savers::ComRef;

// The head read at once: the EXIF, XMP and IPTC segments of nearly every
// photo lie inside it.
constexpr std::size_t kHeadBytes = 64 * 1024;

// A value of the query reader, cleared when it goes.
class Value {
public:
    // PropVariantClear acts on whatever the variant holds, so it has to be a valid empty one
    // before the first Put.
    Value() { PropVariantInit(&v_); }
    ~Value() { PropVariantClear(&v_); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    // Clearing first lets one Value serve a whole list of names without leaking the answer to the
    // one before.
    PROPVARIANT* Put() {
        PropVariantClear(&v_);
        return &v_;
    }
    const PROPVARIANT& Get() const { return v_; }

private:
    PROPVARIANT v_;
};

bool Query(IWICMetadataQueryReader* reader, const wchar_t* name, Value& value) {
    return SUCCEEDED(reader->GetMetadataByName(name, value.Put()));
}

// A variant of another type gives an empty text, which FirstText takes as a reason to try its next
// name.
std::string Text(const PROPVARIANT& v) {
    switch (v.vt) {
        case VT_LPSTR: return v.pszVal ? std::string(v.pszVal) : std::string{};
        case VT_LPWSTR: return v.pwszVal ? savers::Narrow(v.pwszVal) : std::string{};
        case VT_BSTR: return v.bstrVal ? savers::Narrow(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal))) : "";
        // The XP tags: UTF-16 in bytes.
        case VT_BLOB: return savers::Utf16LeToUtf8(v.blob.pBlobData, v.blob.cbSize);
        case VT_VECTOR | VT_UI1: return savers::Utf16LeToUtf8(v.caub.pElems, v.caub.cElems);
        default: return {};
    }
}

std::optional<int> Integer(const PROPVARIANT& v) {
    switch (v.vt) {
        case VT_UI1: return v.bVal;
        case VT_UI2: return v.uiVal;
        case VT_I2: return v.iVal;
        // A larger unsigned value gives nothing, so the cast to int cannot overflow.
        case VT_UI4: return v.ulVal <= 10000 ? std::optional<int>(static_cast<int>(v.ulVal)) : std::nullopt;
        case VT_I4: return v.lVal;
        case VT_LPSTR:
        case VT_LPWSTR: {
            const std::string text = Text(v);
            if (text.empty()) return std::nullopt;
            char* end = nullptr;
            // The number at the start of the text counts and the rest is ignored: "4.5" gives 4. A
            // text without a leading number leaves `end` at its start and gives nothing, as does a
            // number outside -1 to 100.
            const long n = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || n < -1 || n > 100) return std::nullopt;
            return static_cast<int>(n);
        }
        default: return std::nullopt;
    }
}

// Gives at most three parts, and an empty list for a type it does not know, so that FirstRationals
// goes on to its next name.
std::vector<savers::TRational> Rationals(const PROPVARIANT& v) {
    std::vector<savers::TRational> parts;
    // The imaging component gives a RATIONAL as a 64-bit value: numerator
    // in the low half, denominator in the high.
    const auto add = [&parts](ULARGE_INTEGER r) { parts.push_back({r.LowPart, r.HighPart}); };
    if (v.vt == (VT_VECTOR | VT_UI8)) {
        for (ULONG i = 0; i < v.cauh.cElems && i < 3; ++i) add(v.cauh.pElems[i]);
    } else if (v.vt == VT_UI8) {
        add(v.uhVal);
    } else if (v.vt == (VT_VECTOR | VT_R8)) {
        // A double becomes a rounded count of millionths: 12.3456789 gives 12345679 over 1000000.
        // The limit of 400 keeps the numerator near 400 million at most, well within 32 bits.
        for (ULONG i = 0; i < v.cadbl.cElems && i < 3; ++i)
            if (v.cadbl.pElems[i] >= 0 && v.cadbl.pElems[i] < 400)
                parts.push_back({static_cast<std::uint32_t>(v.cadbl.pElems[i] * 1e6 + 0.5), 1000000});
    }
    return parts;
}

// The first of the names that gives a text.
std::string FirstText(IWICMetadataQueryReader* reader, std::initializer_list<const wchar_t*> names) {
    Value value;
    for (const wchar_t* name : names)
        if (Query(reader, name, value)) {
            std::string text = Text(value.Get());
            if (!text.empty()) return text;
        }
    return {};
}

// A name that is found but holds no usable number does not end the search; the next name is tried.
std::optional<int> FirstInteger(IWICMetadataQueryReader* reader, std::initializer_list<const wchar_t*> names) {
    Value value;
    for (const wchar_t* name : names)
        if (Query(reader, name, value))
            if (const auto n = Integer(value.Get())) return n;
    return std::nullopt;
}

std::vector<savers::TRational> FirstRationals(IWICMetadataQueryReader* reader,
                                              std::initializer_list<const wchar_t*> names) {
    Value value;
    for (const wchar_t* name : names)
        if (Query(reader, name, value)) {
            std::vector<savers::TRational> parts = Rationals(value.Get());
            if (!parts.empty()) return parts;
        }
    return {};
}

// System.Photo.DateTaken: a FILETIME in UTC, made from the camera's local
// time; back to that day as "YYYY:MM:DD".
std::string PolicyDateTaken(IWICMetadataQueryReader* reader) {
    Value value;
    if (!Query(reader, L"System.Photo.DateTaken", value) || value.Get().vt != VT_FILETIME) return {};
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&value.Get().filetime, &local) || !FileTimeToSystemTime(&local, &st)) return {};
    // A four-digit year takes ten characters and the terminator, as in "2024:05:09".
    char text[24];
    wsprintfA(text, "%04u:%02u:%02u", st.wYear, st.wMonth, st.wDay);
    return text;
}

// Beside the deck's state, in the same folder; the deck's file helpers read
// and replace any such small file.
std::wstring RatingCacheFilePath() {
    // The cut keeps the last backslash, so C:\A\deck.bin would give C:\A\ratings.bin. A path
    // without a backslash names no folder and gives an empty path, on which SaveRatingCache writes
    // nothing.
    std::wstring path = DeckStateFilePath();
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash + 1) + L"ratings.bin";
}

}  // namespace

// A file shorter than three bytes fails the length comparison and counts as no JPEG.
bool FileStartsLikeJpeg(HANDLE file) {
    std::uint8_t head[3] = {};
    return savers::ReadFileAt(file, 0, head, sizeof head) == sizeof head && head[0] == 0xFF && head[1] == 0xD8 &&
           head[2] == 0xFF;
}

bool ReadJpegFileMetadata(HANDLE file, savers::TPictureMetadata& metadata) {
    std::vector<std::uint8_t> head(kHeadBytes);
    head.resize(savers::ReadFileAt(file, 0, head.data(), head.size()));
    // A short read means the file ended, or could not be read, in which case the head is empty. A
    // file of exactly 65536 bytes does not count as whole; reads past its head go to the file.
    const bool whole = head.size() < kHeadBytes;  // the head is the whole file
    const bool jpeg = savers::ReadJpegMetadata(
        [&](std::uint64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
            // Served from memory only when the request lies entirely inside the head.
            if (offset + size <= head.size()) {
                std::memcpy(into, head.data() + offset, size);
                return size;
            }
            // The file has nothing beyond the head, so the request is cut at its end: in a
            // 1000-byte file, 64 bytes asked for at 980 give 20.
            if (whole) {
                if (offset >= head.size()) return 0;
                const std::size_t n = head.size() - static_cast<std::size_t>(offset);
                std::memcpy(into, head.data() + offset, n);
                return n;
            }
            // A request that crosses the end of the head is read from the file in full, not pieced
            // together: 100 bytes at 65500 come from the file.
            return savers::ReadFileAt(file, offset, into, size);
        },
        metadata);
    return jpeg;
}

// Without a frame or a query reader `m` stays as it was. Otherwise each field set here is
// overwritten, and one with no answer ends up empty.
void ReadFrameMetadata(IWICBitmapFrameDecode* frame, savers::TPictureMetadata& m) {
    ComRef<IWICMetadataQueryReader> reader;
    if (!frame || FAILED(frame->GetMetadataQueryReader(reader.Put())) || !reader.Get()) return;
    IWICMetadataQueryReader* r = reader.Get();
    // The paths of a TIFF-like frame (TIFF, HEIC and camera files) first,
    // then the photo policies, which the system maps onto every format's own
    // blocks.
    m.DateTimeOriginal = FirstText(r, {L"/ifd/exif/{ushort=36867}"});
    if (m.DateTimeOriginal.empty()) m.DateTimeOriginal = PolicyDateTaken(r);
    m.XmpDate = FirstText(r, {L"/xmp/xmp:CreateDate", L"/ifd/xmp/xmp:CreateDate", L"/xmp/photoshop:DateCreated",
                              L"/ifd/xmp/photoshop:DateCreated"});
    m.GpsLatitudeRef = FirstText(r, {L"/ifd/gps/{ushort=1}", L"System.GPS.LatitudeRef"});
    m.GpsLatitude = FirstRationals(r, {L"/ifd/gps/{ushort=2}", L"System.GPS.Latitude"});
    m.GpsLongitudeRef = FirstText(r, {L"/ifd/gps/{ushort=3}", L"System.GPS.LongitudeRef"});
    m.GpsLongitude = FirstRationals(r, {L"/ifd/gps/{ushort=4}", L"System.GPS.Longitude"});
    m.ImageDescription = FirstText(r, {L"/ifd/{ushort=270}"});
    m.XpTitle = FirstText(r, {L"/ifd/{ushort=40091}", L"System.Title"});
    m.XmpTitle = FirstText(r, {L"/xmp/dc:title/x-default", L"/ifd/xmp/dc:title/x-default"});
    m.XmpDescription = FirstText(r, {L"/xmp/dc:description/x-default", L"/ifd/xmp/dc:description/x-default"});
    m.IptcCaption = FirstText(r, {L"/ifd/iptc/Caption", L"/iptc/Caption"});
    m.Rating = FirstInteger(r, {L"/xmp/xmp:Rating", L"/ifd/xmp/xmp:Rating", L"/ifd/{ushort=18246}"});
    m.RatingPercent = FirstInteger(r, {L"/xmp/MicrosoftPhoto:Rating", L"/ifd/xmp/MicrosoftPhoto:Rating",
                                       L"/ifd/{ushort=18249}", L"System.Rating"});
}

std::optional<savers::TCalendarDate> FileWrittenDate(HANDLE file) {
    FILETIME written, local;
    SYSTEMTIME st;
    // Converted to local time before it is split into a date, as the day can differ: 23:30 UTC is
    // already the next day at UTC+1.
    if (!GetFileTime(file, nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
        !FileTimeToSystemTime(&local, &st))
        return std::nullopt;
    return savers::TCalendarDate{st.wYear, st.wMonth, st.wDay};
}

std::string UserLongDate(savers::TCalendarDate date) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.Year);
    st.wMonth = static_cast<WORD>(date.Month);
    st.wDay = static_cast<WORD>(date.Day);
    // The day of the week, which the long format may name.
    FILETIME ft;
    if (SystemTimeToFileTime(&st, &ft)) FileTimeToSystemTime(&ft, &st);
    wchar_t text[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, text, 128, nullptr);
    // The count includes the terminator: 0 means failure and 1 an empty text, and otherwise the
    // last character is left off.
    if (n <= 1) return {};
    return savers::Narrow(std::wstring_view(text, static_cast<std::size_t>(n - 1)));
}

// Constructor and destructor are defined here because the header only declares IWICImagingFactory,
// while releasing factory_ needs its full type.
TPictureRatingReader::TPictureRatingReader() = default;

// Members go in reverse order of declaration, so factory_ is released before com_ ends this
// thread's use of COM.
TPictureRatingReader::~TPictureRatingReader() = default;

IWICImagingFactory* TPictureRatingReader::Factory() {
    if (!factoryTried_) {
        // Set before the attempt, so a failure is remembered too and later files get null at once
        // instead of a new try each.
        factoryTried_ = true;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    factory_.PutVoid())))
            factory_.Reset();
    }
    return factory_.Get();
}

int TPictureRatingReader::Stars(const std::string& path) {
    const std::wstring wide = savers::LongPath(path);
    if (wide.empty()) return 0;
    // Opened once: the JPEG reader and the imaging component read the same
    // handle; sharing everything, so the read never stands in another
    // program's way.
    const savers::KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return 0;
    savers::TPictureMetadata metadata;
    if (!ReadJpegFileMetadata(file.Get(), metadata)) {
        IWICImagingFactory* factory = Factory();
        if (!factory) return 0;
        // Stream, decoder and frame are declared after `file` and so are released before the
        // handle closes, on the early returns as well.
        const ComRef<IStream> stream = StreamOnFileHandle(file.Get());
        ComRef<IWICBitmapDecoder> decoder;
        ComRef<IWICBitmapFrameDecode> frame;
        // The order matters, as each step uses the object made by the one before. Metadata is read
        // on demand, so the stream must still work when ReadFrameMetadata asks for it.
        if (!stream ||
            FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                    decoder.Put())) ||
            FAILED(decoder->GetFrame(0, frame.Put())))
            return 0;
        ReadFrameMetadata(frame.Get(), metadata);
    }
    return savers::RatingStars(metadata);
}

std::function<bool(const std::string& path, TFileStamp stamp)> MinimumRatingFilter(
    int stars, std::shared_ptr<TRatingCache> cache) {
    // Shared, because std::function copies its callable: all copies of the filter use one reader
    // and its one factory.
    auto reader = std::make_shared<TPictureRatingReader>();
    return [reader, stars, cache](const std::string& path, TFileStamp stamp) {
        if (!cache) return reader->Stars(path) >= stars;
        if (stamp == TFileStamp{}) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            // A file whose attributes cannot be read is left out, whatever the minimum.
            if (!GetFileAttributesExW(savers::LongPath(path).c_str(), GetFileExInfoStandard, &data)) return false;
            // The high half is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined. Halves 1 and 5 give 4294967301. The layout matches the stamps of the
            // directory search, so both find the same cache entries.
            stamp = {static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                     static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                         data.ftLastWriteTime.dwLowDateTime};
        }
        // The optional tells a known rating of 0 from a file not in the cache, so unrated pictures
        // are not opened again while their stamp stays the same.
        if (const std::optional<int> known = cache->Find(path, stamp)) return *known >= stars;
        const int read = reader->Stars(path);
        cache->Put(path, stamp, read);
        return read >= stars;
    };
}

std::shared_ptr<TRatingCache> LoadRatingCache() {
    const std::vector<std::uint8_t> bytes = ReadDeckStateFile(RatingCacheFilePath());
    // When nothing was read the size is 0 and the pointer may be null.
    return std::make_shared<TRatingCache>(bytes.data(), bytes.size());
}

void SaveRatingCache(const TRatingCache& cache) {
    const std::wstring path = RatingCacheFilePath();
    if (path.empty()) return;
    // ToBytes is inside the block as well, so running out of memory while building the bytes is
    // handled like a failed write.
    try {
        WriteDeckStateFile(path, cache.ToBytes());
    } catch (...) {
        // Read again next time.
    }
}

}  // namespace vistello
