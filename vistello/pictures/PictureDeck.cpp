/*
 * Keeps a pass, one order of the library in which each picture is dealt once before the next pass
 * begins. Deal marks positions as dealt, and Shown records which of the dealt pictures reached the
 * screen. State puts the shown ones first and the rest after them, so a picture dealt but not
 * shown comes round again when the state is loaded. The constructor merges a saved state with the
 * present library. The public methods take the mutex, while NewPass relies on its caller for that.
 */
#include "PictureDeck.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "MiscUtils.h"

namespace vistello {
namespace {

// The constants of 64-bit FNV-1a. Path hashes and the checksum are saved, so with other constants
// ReadDeckState refuses the states already written.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::uint8_t kMagic[4] = {'V', 'D', 'E', 'K'};
// ReadDeckState accepts only this number, so a change of the layout needs a new one.
constexpr std::uint32_t kVersion = 1;
// The fields begin at bytes 0, 4, 8, 16 and 20, the offsets that ReadDeckState uses.
constexpr std::size_t kHeaderBytes = 24;  // magic, version, library, shown, count
constexpr std::size_t kCheckBytes = 8;

std::uint64_t Fnv(std::uint64_t hash, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * kFnvPrime;
    return hash;
}

std::uint64_t FnvText(std::uint64_t hash, std::string_view text) {
    return Fnv(hash, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The lowest byte goes first whatever the machine's byte order: 1 in four bytes is 1, 0, 0, 0.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must have checked that the bytes exist. The widening before the shift is needed for
// values longer than four bytes.
std::uint64_t Get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{in[at + i]} << (8 * i);
    return value;
}

// Fisher-Yates with the saver's generator: every order equally likely.
template <typename T>
void Shuffle(std::vector<T>& items, const TRandomFunction& random) {
    // Without a generator the order stays as it is.
    if (!random) return;
    // The result is used as an index, so random(i) must give 0 to i - 1.
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random(static_cast<int>(i))]);
}

}  // namespace

std::uint64_t PicturePathHash(std::string_view path) { return FnvText(kFnvOffset, AsciiUpperCase(path)); }

std::uint64_t LibraryIdentity(const TSettings& settings) {
    std::vector<std::string> folders;
    for (int position = 1; position <= settings.GetDirectoryCount(); ++position) {
        const TDirSelection selection = settings.GetDirectory(position);
        if (selection.Checked) folders.push_back(AsciiUpperCase(AddBackslash(selection.Path)));
    }
    // Sorted and without duplicates, so that neither the order of the folders in the settings nor
    // a repeated one changes the identity.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::uint64_t hash = kFnvOffset;
    // The terminating zero is hashed too, which keeps the folders "AB", "C" apart from "A", "BC".
    for (const std::string& folder : folders) hash = FnvText(hash, std::string_view(folder.c_str(), folder.size() + 1));
    const std::uint8_t options[] = {static_cast<std::uint8_t>(settings.GetIncludeSubfolders()),
                                    static_cast<std::uint8_t>(settings.GetAllPictureTypes())};
    return Fnv(hash, options);
}

std::vector<std::uint8_t> WriteDeckState(const TDeckState& state) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.reserve(kHeaderBytes + 8 * state.Order.size() + kCheckBytes);
    Put(out, kVersion, 4);
    Put(out, state.Library, 8);
    Put(out, state.Shown, 4);
    Put(out, state.Order.size(), 4);
    for (std::uint64_t hash : state.Order) Put(out, hash, 8);
    // The checksum covers all the bytes before it; it is computed before Put appends anything.
    Put(out, Fnv(kFnvOffset, out), 8);
    return out;
}

std::optional<TDeckState> ReadDeckState(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes + kCheckBytes) return std::nullopt;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return std::nullopt;
    if (Get(bytes, 4, 4) != kVersion) return std::nullopt;
    const std::uint64_t count = Get(bytes, 20, 4);
    // Three cards need exactly 24 + 24 + 8 = 56 bytes. Since the count must match the real size,
    // the reserve below cannot ask for more than the data holds.
    if (bytes.size() != kHeaderBytes + 8 * count + kCheckBytes) return std::nullopt;
    const std::size_t body = bytes.size() - kCheckBytes;
    if (Get(bytes, body, 8) != Fnv(kFnvOffset, bytes.first(body))) return std::nullopt;
    TDeckState state;
    state.Library = Get(bytes, 8, 8);
    state.Shown = static_cast<std::uint32_t>(Get(bytes, 16, 4));
    // A larger number would claim more shown cards than the order has.
    if (state.Shown > count) return std::nullopt;
    state.Order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) state.Order.push_back(Get(bytes, kHeaderBytes + 8 * i, 8));
    return state;
}

TPictureDeck::TPictureDeck(TPictureList library, std::uint64_t libraryIdentity, const std::optional<TDeckState>& saved,
                           TRandomFunction random)
    : libraryIdentity_(libraryIdentity), random_(std::move(random)) {
    // A picture listed twice (a folder in the list under two spellings) is
    // one card: the pass shows it once.
    std::unordered_map<std::uint64_t, std::uint32_t> indexOf;
    indexOf.reserve(library.size());
    for (std::string& path : library) {
        const std::uint64_t hash = PicturePathHash(path);
        // The new card's index is the present size of library_, so library_ and hashes_ must grow
        // together.
        if (!indexOf.emplace(hash, static_cast<std::uint32_t>(library_.size())).second) continue;
        library_.push_back(std::move(path));
        hashes_.push_back(hash);
    }
    shownFlag_.assign(library_.size(), false);
    // A state saved for another choice of folders or options is not merged.
    if (!saved || saved->Library != libraryIdentity_) {
        NewPass();
        return;
    }

    // The saved pass, with the pictures that are gone left out.
    std::vector<bool> placed(library_.size(), false);
    std::vector<std::uint32_t> shown;
    std::vector<std::uint32_t> toCome;
    for (std::size_t i = 0; i < saved->Order.size(); ++i) {
        const auto found = indexOf.find(saved->Order[i]);
        // Skips a hash whose picture is gone, and a second entry for the same picture.
        if (found == indexOf.end() || placed[found->second]) continue;
        placed[found->second] = true;
        (i < saved->Shown ? shown : toCome).push_back(found->second);
    }
    std::vector<std::uint32_t> added;
    for (std::uint32_t i = 0; i < library_.size(); ++i)
        if (!placed[i]) added.push_back(i);
    Shuffle(added, random_);

    // The new pictures join the part still to come at random places: each
    // next card comes from either pile in proportion to what it holds.
    pass_ = shown;
    std::size_t fromToCome = 0;
    std::size_t fromAdded = 0;
    while (fromToCome < toCome.size() || fromAdded < added.size()) {
        const std::size_t leftAdded = added.size() - fromAdded;
        const std::size_t left = toCome.size() - fromToCome + leftAdded;
        // With 6 cards to come and 2 added, an added one is taken for 0 or 1 out of 0 to 7. An
        // empty pile is never chosen, as its share is then none. Without a generator the added
        // cards follow all the others.
        const bool takeAdded = random_ ? static_cast<std::size_t>(random_(static_cast<int>(left))) < leftAdded
                                       : fromToCome == toCome.size();
        if (takeAdded)
            pass_.push_back(added[fromAdded++]);
        else
            pass_.push_back(toCome[fromToCome++]);
    }
    dealt_.assign(pass_.size(), false);
    positionOf_.assign(library_.size(), 0);
    // The inverse of pass_, from a picture's index to its position, which Shown needs to look up
    // dealt_.
    for (std::uint32_t position = 0; position < pass_.size(); ++position) positionOf_[pass_[position]] = position;
    for (std::size_t position = 0; position < shown.size(); ++position) dealt_[position] = true;
    for (std::uint32_t index : shown) shownFlag_[index] = true;
    shown_ = std::move(shown);
    dealtCount_ = shown_.size();
    // The first position not yet dealt; the shown cards fill the front of the pass.
    next_ = shown_.size();
}

void TPictureDeck::NewPass() {
    const bool anyShown = !shown_.empty();
    // Read before shown_ is cleared below.
    const std::uint32_t last = anyShown ? shown_.back() : 0;
    pass_.resize(library_.size());
    std::iota(pass_.begin(), pass_.end(), 0u);
    Shuffle(pass_, random_);
    // A new shuffle does not begin with the picture that ended the last pass.
    if (random_ && anyShown && pass_.size() > 1 && pass_.front() == last)
        std::swap(pass_.front(), pass_[1 + random_(static_cast<int>(pass_.size()) - 1)]);
    dealt_.assign(pass_.size(), false);
    positionOf_.assign(library_.size(), 0);
    for (std::uint32_t position = 0; position < pass_.size(); ++position) positionOf_[pass_[position]] = position;
    shown_.clear();
    shownFlag_.assign(library_.size(), false);
    dealtCount_ = 0;
    next_ = 0;
}

std::optional<std::string> TPictureDeck::Deal(const Suits& suits, std::size_t lookAhead) {
    std::lock_guard lock(mutex_);
    if (library_.empty()) return std::nullopt;
    // After this at least one card is undealt, so next_ is a valid position.
    if (dealtCount_ == pass_.size()) NewPass();
    // The card dealt when none of those looked at suits.
    std::size_t chosen = next_;
    if (suits) {
        std::size_t looked = 0;
        // Only undealt cards count towards the look-ahead, and a look-ahead of 0 is taken as 1.
        for (std::size_t position = next_; position < pass_.size() && looked < std::max<std::size_t>(lookAhead, 1);
             ++position) {
            if (dealt_[position]) continue;
            ++looked;
            // Called with the deck locked, so the callback must not call back into the deck.
            if (suits(library_[pass_[position]])) {
                chosen = position;
                break;
            }
        }
    }
    dealt_[chosen] = true;
    // A card chosen further on leaves a gap: with next_ at 4 and card 6 dealt, next_ stays at 4,
    // and once 4 and 5 are gone it moves on to 7.
    ++dealtCount_;
    while (next_ < pass_.size() && dealt_[next_]) ++next_;
    return library_[pass_[chosen]];
}

void TPictureDeck::Shown(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = std::find(hashes_.begin(), hashes_.end(), PicturePathHash(path));
    if (found == hashes_.end()) return;
    const auto index = static_cast<std::uint32_t>(found - hashes_.begin());
    // Counts a picture once a pass, and only if this pass has dealt it. A late report of a card
    // from the last pass is ignored while the new pass still has it to deal.
    if (shownFlag_[index] || !dealt_[positionOf_[index]]) return;
    shownFlag_[index] = true;
    shown_.push_back(index);
    // Deals and new passes do not move this counter, only newly shown pictures do.
    ++changes_;
}

// Stops at the end of the pass, since the next one is not shuffled yet, so it may give fewer than
// `count` or none.
TPictureList TPictureDeck::Upcoming(std::size_t count) const {
    std::lock_guard lock(mutex_);
    TPictureList upcoming;
    for (std::size_t position = next_; position < pass_.size() && upcoming.size() < count; ++position)
        if (!dealt_[position]) upcoming.push_back(library_[pass_[position]]);
    return upcoming;
}

std::uint64_t TPictureDeck::Changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

TDeckState TPictureDeck::State() const {
    std::lock_guard lock(mutex_);
    TDeckState state;
    state.Library = libraryIdentity_;
    state.Order.reserve(pass_.size());
    // With the pass A B C D, of which C and then A were shown and B only dealt, the order saved is
    // C A B D with 2 shown.
    for (std::uint32_t index : shown_) state.Order.push_back(hashes_[index]);
    for (std::uint32_t index : pass_)
        if (!shownFlag_[index]) state.Order.push_back(hashes_[index]);
    state.Shown = static_cast<std::uint32_t>(shown_.size());
    return state;
}

// The whole pass as shuffled, including the cards already dealt.
TPictureList TPictureDeck::PassOrder() const {
    std::lock_guard lock(mutex_);
    TPictureList order;
    order.reserve(pass_.size());
    for (std::uint32_t index : pass_) order.push_back(library_[index]);
    return order;
}

}  // namespace vistello
