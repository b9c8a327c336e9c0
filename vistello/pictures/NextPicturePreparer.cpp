/*
 * One worker thread loops in Run, waiting on a condition variable for a list job or a picture
 * request, and leaves its results in the shared state for the show to take. The lock is dropped
 * while a load or a list job runs and taken again to publish, so a caller of Prepare or TakeReady
 * does not wait for a decode. A newer Prepare overtakes a load in flight through the generation
 * number. Stop raises a flag that the worker checks under the lock before it publishes or gives
 * notice.
 */
#include "NextPicturePreparer.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "PictureBlur.h"

namespace vistello {

// Shared by the preparer and its worker, so that a worker given up by Stop
// still has what it touches.
struct TNextPicturePreparer::State {
    LoaderFactory makeLoader;
    TPictureSizing sizing;
    ReadyNotice onReady;

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<ListJob> listJob;         // waiting for the worker, before any picture
    std::optional<TPictureList> list;       // gathered, waiting for the show
    std::set<std::string> tooLarge;         // refused from their headers; worker only
    std::optional<std::string> request;     // waiting for the worker
    std::optional<TPreparedPicture> ready;  // waiting for the show
    unsigned long long generation = 0;      // counts requests; a stale result is dropped
    bool stopping = false;
    // Set by the worker under the lock once its loader is gone. Stop waits for this flag because
    // std::thread has no join with a time limit.
    bool finished = false;
    std::thread worker;

    void Run();
    TPreparedPicture Load(TPictureLoader* loader, const std::string& path);
    void GatherList(std::unique_lock<std::mutex>& lock, TPictureLoader* loader);
};

// A load that fails or throws still gives a result, with Loaded false, so the show gets an answer
// for the path. Called without the lock: tooLarge belongs to the worker, and sizing is set before
// the worker starts.
TPreparedPicture TNextPicturePreparer::State::Load(TPictureLoader* loader, const std::string& path) {
    TPreparedPicture prepared;
    prepared.Path = path;
    if (tooLarge.contains(path)) return prepared;
    try {
        prepared.Loaded = loader && loader->Load(path, ReaderForPath(path), sizing, prepared.Picture);
    } catch (...) {
        prepared.Loaded = false;
    }
    if (!prepared.Loaded) {
        // TooLarge has to be read before the next line resets the picture.
        if (prepared.Picture.TooLarge) tooLarge.insert(path);
        prepared.Picture = {};
    } else if (sizing.PanZoomMonitor.Width > 0) {
        prepared.Fill = BlurredFill(prepared.Picture.Bitmap);
    }
    return prepared;
}

// Entered and left with the lock held. It is released while the job runs, because both callbacks
// lock the same mutex, which is not recursive.
void TNextPicturePreparer::State::GatherList(std::unique_lock<std::mutex>& lock, TPictureLoader* loader) {
    const ListJob job = std::move(*listJob);
    listJob.reset();
    lock.unlock();
    const auto cancelled = [this] {
        std::lock_guard guard(mutex);
        return stopping;
    };
    const FirstPicture first = [this, loader](const std::string& path) {
        TPreparedPicture prepared = Load(loader, path);
        std::lock_guard guard(mutex);
        if (stopping) return;
        ready = std::move(prepared);
        if (onReady) onReady();
    };
    TPictureList gathered;
    try {
        gathered = job(cancelled, first);
    } catch (...) {
        // A job that throws gives an empty list, and the notice below still runs.
        gathered.clear();
    }
    lock.lock();
    if (stopping) return;
    list = std::move(gathered);
    if (onReady) onReady();
}

void TNextPicturePreparer::State::Run() {
    std::unique_ptr<TPictureLoader> loader;
    try {
        loader = makeLoader();
    } catch (...) {
        loader.reset();
    }
    std::unique_lock lock(mutex);
    for (;;) {
        // The predicate also covers work stored before the worker first got here, whose
        // notification nobody heard.
        changed.wait(lock, [&] { return stopping || listJob.has_value() || request.has_value(); });
        if (stopping) break;
        if (listJob) {
            GatherList(lock, loader.get());
            if (stopping) break;
            continue;
        }
        const std::string path = std::move(*request);
        request.reset();
        // If this request is number 1 and Prepare makes it 2 during the load, the comparison below
        // drops the result and the next round takes the new path.
        const unsigned long long mine = generation;
        lock.unlock();
        TPreparedPicture prepared = Load(loader.get(), path);
        lock.lock();
        if (stopping) break;
        if (mine != generation) continue;  // asked for another picture meanwhile
        ready = std::move(prepared);
        if (onReady) onReady();
    }
    // Destroying the loader with the lock held could keep Stop waiting beyond its patience.
    lock.unlock();
    loader.reset();  // on this thread, where it was made
    lock.lock();
    finished = true;
    changed.notify_all();
}

TNextPicturePreparer::TNextPicturePreparer(LoaderFactory makeLoader, TPictureSizing sizing, ReadyNotice onReady)
    : state_(std::make_shared<State>()) {
    state_->makeLoader = std::move(makeLoader);
    state_->sizing = sizing;
    state_->onReady = std::move(onReady);
    // The thread holds its own reference to the state, which outlives the preparer if Stop
    // detaches the worker. It starts last, when all the fields above are set.
    state_->worker = std::thread([state = state_] { state->Run(); });
}

TNextPicturePreparer::~TNextPicturePreparer() { Stop(); }

void TNextPicturePreparer::Prepare(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    ++state_->generation;
    state_->ready.reset();
    state_->request = path;
    state_->changed.notify_all();
}

void TNextPicturePreparer::PrepareList(ListJob job) {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->listJob = std::move(job);
    state_->changed.notify_all();
}

std::optional<TPictureList> TNextPicturePreparer::TakeList() {
    std::lock_guard lock(state_->mutex);
    std::optional<TPictureList> taken = std::move(state_->list);
    // Moving from an optional leaves it engaged, so it is emptied explicitly.
    state_->list.reset();
    return taken;
}

bool TNextPicturePreparer::Ready() const {
    std::lock_guard lock(state_->mutex);
    return state_->ready.has_value();
}

std::string TNextPicturePreparer::ReadyPath() const {
    std::lock_guard lock(state_->mutex);
    return state_->ready ? state_->ready->Path : std::string{};
}

std::optional<TPreparedPicture> TNextPicturePreparer::TakeReady() {
    std::lock_guard lock(state_->mutex);
    std::optional<TPreparedPicture> taken = std::move(state_->ready);
    state_->ready.reset();
    return taken;
}

bool TNextPicturePreparer::Stop(std::chrono::milliseconds patience) {
    std::unique_lock lock(state_->mutex);
    // On a repeated call the worker is already joined or detached; the flag tells whether a
    // detached one has ended since.
    if (!state_->worker.joinable()) return state_->finished;
    state_->stopping = true;
    state_->request.reset();
    state_->ready.reset();
    state_->changed.notify_all();
    const bool ended = state_->changed.wait_for(lock, patience, [&] { return state_->finished; });
    lock.unlock();
    if (ended) {
        state_->worker.join();
    } else {
        // Stuck in the decoder: it keeps its share of the state and ends on
        // its own (at the latest with the process).
        state_->worker.detach();
    }
    return ended;
}

}  // namespace vistello
