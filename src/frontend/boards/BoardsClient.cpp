/*
 * Sends replays to a server and fetches board pages from it on two threads, so callers only queue
 * work and collect results. Submit fills the outbox, which Work posts oldest first and mirrors to
 * disk; Fetch queues a board for Read, and TakeFetched hands over what came back. One mutex guards
 * the queues, flags and last answer, and one condition variable wakes both the threads and the
 * waiting callers. Requests and outbox writes run with the mutex released. The destructor raises
 * the stop flag, which also breaks off a running transfer, and then joins both threads.
 */
#include "frontend/boards/BoardsClient.h"

#include "os/posix/AtomicFile.h"

// Calls go through the table below, not the header's type-checking macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace boards {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kIdentityFile = "boards.json";
constexpr const char* kOutboxFile = "boards-outbox.json";
// An outbox is a few runs played offline; past this many the oldest make room.
constexpr std::size_t kOutboxMax = 50;

// Gives two characters a byte, so 16 bytes make the 32 characters LoadOrMakeIdentity checks for.
// Each draw serves four bytes, lowest first, and the inner bound cuts the last one short: 6 bytes
// take two draws, 4 bytes and then 2.
std::string RandomHex(std::size_t bytes) {
    std::random_device device; // the system's entropy (getrandom on Linux)
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; i += 4) {
        std::uint32_t v = device();
        for (int k = 0; k < 4 && i + static_cast<std::size_t>(k) < bytes; ++k, v >>= 8) {
            out += hex[(v >> 4) & 15];
            out += hex[v & 15];
        }
    }
    return out;
}

// Accepts lower case only, which is what RandomHex writes.
bool IsHex(const std::string& s, std::size_t size) {
    return s.size() == size && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A file that cannot be read gives an empty string; that is not valid JSON, so callers treat it as
// damaged.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The server's answers are a board's page or a run's verdict: a few KiB. An answer past
// this is no server of ours, and its transfer stops.
constexpr std::size_t kMostAnswerBytes = 1u << 20;

// Returning fewer bytes than were offered makes libcurl fail the transfer, and Perform then drops
// the part already collected.
size_t Collect(char* data, size_t size, size_t n, void* out) {
    auto* text = static_cast<std::string*>(out);
    if (text->size() + size * n > kMostAnswerBytes) return 0;
    text->append(data, size * n);
    return size * n;
}

// libcurl is opened when the first client starts, not linked: every start of the game
// would otherwise load it and the two dozen libraries under it (TLS, Kerberos, LDAP, SSH)
// for boards that most players never name, a few megabytes of memory and a good part of
// the time before the first picture.
struct Curl {
    // decltype takes the types from the header without calling the functions, so nothing here has
    // to be linked.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    std::string error; // empty once every call was found and the library set up
};

// Keeps the first missing name and leaves later failures out of the message.
template <typename F> void Find(void* library, const char* name, F& to, std::string& error) {
    to = reinterpret_cast<F>(dlsym(library, name));
    if (to == nullptr && error.empty()) error = std::string("libcurl has no ") + name;
}

// The static is set up once, even with several threads calling, so global_init runs at most once.
// A failure is kept as well: the library is not tried again in this process.
const Curl& TheCurl() {
    static const Curl api = [] {
        Curl c;
        // Kept open for the process: the clients' threads use it to the end.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            c.error = std::string("cannot load libcurl: ") + (why != nullptr ? why : "?");
            return c;
        }
        Find(library, "curl_global_init", c.global_init, c.error);
        Find(library, "curl_easy_init", c.easy_init, c.error);
        Find(library, "curl_easy_setopt", c.easy_setopt, c.error);
        Find(library, "curl_easy_perform", c.easy_perform, c.error);
        Find(library, "curl_easy_getinfo", c.easy_getinfo, c.error);
        Find(library, "curl_easy_cleanup", c.easy_cleanup, c.error);
        Find(library, "curl_slist_append", c.slist_append, c.error);
        Find(library, "curl_slist_free_all", c.slist_free_all, c.error);
        // Called only when no name was missing, since the pointer could be null otherwise.
        if (c.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            c.error = "libcurl could not start";
        return c;
    }();
    return api;
}

} // namespace

PlayerIdentity LoadOrMakeIdentity(const fs::path& folder,
                                  const std::function<void(const std::string&)>& warn) {
    const fs::path file = folder / kIdentityFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // The last argument turns exceptions off: broken text gives a value that is no object and
        // fails the check below.
        const json j = json::parse(ReadFile(file), nullptr, false);
        if (j.is_object() && j.value("player", "").size() == 32 &&
            IsHex(j.value("player", ""), 32) && IsHex(j.value("secret", ""), 32) &&
            j.contains("name") && j["name"].is_string())
            return {j["player"], j["secret"], j["name"]};
        if (warn) warn(file.string() + " is damaged: a new player is made for the world boards");
    }
    PlayerIdentity p;
    p.id = RandomHex(16);
    p.secret = RandomHex(16);
    // An id that starts with 3fa9 gives the name Runner 3fa9.
    p.name = "Runner " + p.id.substr(0, 4);
    const json j{{"format", 1}, {"player", p.id}, {"secret", p.secret}, {"name", p.name}};
    // A player that cannot be saved still serves this session, but the next start makes another
    // one.
    if (const std::string error = platform::WriteFileAtomically(file, j.dump(2) + "\n");
        !error.empty() && warn)
        warn("cannot keep the world boards' player: " + error);
    return p;
}

BoardsClient::BoardsClient(Options options, std::function<void(const std::string&)> warn)
    : options_(std::move(options)), warn_(std::move(warn)) {
    // The first use of TheCurl is here, before the threads start, so a load failure is reported on
    // the caller's thread.
    if (const std::string& error = TheCurl().error; !error.empty() && warn_)
        warn_(error + ": runs wait in the outbox");
    // Request paths begin with a slash of their own, so those at the end of the server are taken
    // off.
    while (!options_.server.empty() && options_.server.back() == '/')
        options_.server.pop_back();
    identity_ = LoadOrMakeIdentity(options_.folder, warn_);
    // What waited from the last session goes first.
    const fs::path file = options_.folder / kOutboxFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        const json j = json::parse(ReadFile(file), nullptr, false);
        if (j.is_object() && j.contains("runs") && j["runs"].is_array()) {
            for (const auto& r : j["runs"])
                if (r.is_string()) outbox_.push_back(r);
        } else if (warn_) {
            warn_(file.string() + " is damaged: the runs in it are not sent");
        }
    }
    // The threads start last because they use identity_ and options_ without the lock; both are
    // settled by now and must not change while the threads run.
    worker_ = std::thread([this] { Work(); });
    reader_ = std::thread([this] { Read(); });
}

BoardsClient::~BoardsClient() {
    {
        // Set under the lock, so that a thread between testing its condition and going to sleep
        // cannot miss it. The worker still saves a changed outbox before it ends, and the join
        // waits for that.
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
    reader_.join();
}

void BoardsClient::Submit(std::string replayText) {
    {
        std::lock_guard lock(m_);
        outbox_.push_back(std::move(replayText));
        // With 50 runs waiting, a 51st pushes out the oldest. That may be the very run Work is
        // posting, so Work compares before it removes one.
        while (outbox_.size() > kOutboxMax)
            outbox_.pop_front();
        dirty_ = true;
    }
    cv_.notify_all();
}

std::size_t BoardsClient::pending() const {
    std::lock_guard lock(m_);
    return outbox_.size();
}

std::optional<Answer> BoardsClient::lastAnswer() const {
    std::lock_guard lock(m_);
    return last_;
}

// Gives false if the limit passes first. An empty outbox is not enough: its last change must also
// have been picked up for saving.
bool BoardsClient::WaitEmpty(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return outbox_.empty() && !dirty_; });
}

std::uint64_t BoardsClient::accepted() const {
    std::lock_guard lock(m_);
    return accepted_;
}

void BoardsClient::Fetch(const std::string& board) {
    {
        std::lock_guard lock(m_);
        // A board still in the queue is not queued twice. One that Read has already taken out is
        // no longer found here, so it is fetched again.
        if (std::find(fetches_.begin(), fetches_.end(), board) != fetches_.end()) return;
        fetches_.push_back(board);
    }
    cv_.notify_all();
}

std::vector<BoardsClient::Fetched> BoardsClient::TakeFetched() {
    std::lock_guard lock(m_);
    return std::exchange(fetched_, {});
}

bool BoardsClient::WaitFetched(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_);
    // fetching_ covers the time between leaving the queue and arriving in fetched_; without it the
    // wait would end before the result is there.
    return cv_.wait_for(lock, limit, [&] { return fetches_.empty() && !fetching_; });
}

void BoardsClient::Read() {
    std::unique_lock lock(m_);
    while (!stop_) {
        if (fetches_.empty()) {
            cv_.wait(lock, [&] { return stop_ || !fetches_.empty(); });
            continue;
        }
        Fetched f;
        f.board = fetches_.front();
        fetches_.pop_front();
        fetching_ = true;
        // The lock has to be released here: the transfer's progress callback takes the same mutex
        // and would deadlock, and callers would wait for the network.
        lock.unlock();
        // An empty name asks for the daily page. For a named board, the part around the player is
        // requested only once the top page came back with 200.
        if (f.board.empty()) {
            f.top = Get("/v1/daily");
        } else {
            f.top = Get("/v1/boards/" + f.board + "?limit=10");
            if (f.top.status == 200)
                f.player = Get("/v1/boards/" + f.board + "?limit=1&around=" + identity_.id);
        }
        lock.lock();
        fetching_ = false;
        fetched_.push_back(std::move(f));
        cv_.notify_all();
    }
}

// Runs without the lock on a copy of the queue. It is called on the worker thread, so warn_ must
// be fit to be called from there.
void BoardsClient::SaveOutbox(const std::deque<std::string>& runs) {
    json j{{"format", 1}, {"runs", json::array()}};
    for (const auto& r : runs)
        j["runs"].push_back(r);
    if (const std::string error =
            platform::WriteFileAtomically(options_.folder / kOutboxFile, j.dump());
        !error.empty() && warn_)
        warn_("cannot keep the runs waiting for the world boards: " + error);
}

void BoardsClient::Work() {
    auto delay = options_.firstRetry;
    std::unique_lock lock(m_);
    // Called with the lock held and returns with it held, but lets go of it while writing, so the
    // outbox may have changed afterwards. dirty_ is cleared before the copy is taken: a Submit
    // during the write sets it again and leads to another save.
    auto saveIfDirty = [&] {
        if (!dirty_) return;
        dirty_ = false;
        const std::deque<std::string> copy = outbox_;
        lock.unlock();
        SaveOutbox(copy);
        lock.lock();
        cv_.notify_all();
    };
    while (!stop_) {
        // Saving comes before sending, so a new run is on disk before its first post is tried.
        saveIfDirty();
        if (outbox_.empty()) {
            cv_.wait(lock, [&] { return stop_ || dirty_; });
            continue;
        }
        // A copy, because the queue can change while the lock is released for the post.
        const std::string run = outbox_.front();
        lock.unlock();
        const json body{{"player", identity_.id},
                        {"secret", identity_.secret},
                        {"name", identity_.name},
                        {"replay", run}};
        const Answer answer = Post(body.dump());
        lock.lock();
        last_ = answer;
        // A run the server took, or refused for good (it does not match, it is too big),
        // leaves the outbox; no answer, a full server or a rate limit keep it for later.
        const bool done = answer.status == 200 || (answer.status >= 400 && answer.status < 500 &&
                                                   answer.status != 408 && answer.status != 429);
        if (answer.status == 200) ++accepted_;
        if (done) {
            // Submit may have dropped this run from the full outbox in the meantime; removing the
            // front without the comparison would then lose a run that was never sent.
            if (!outbox_.empty() && outbox_.front() == run) outbox_.pop_front();
            dirty_ = true;
            delay = options_.firstRetry;
            continue;
        }
        const auto until = std::chrono::steady_clock::now() + delay;
        // The wait doubles up to a limit: with a first retry of 10 s and a last of 60 s it would
        // be 10, 20, 40, 60, 60. A settled run sets it back.
        delay = std::min(delay * 2, options_.lastRetry);
        // A new run wakes this wait only to be saved. The end time is fixed beforehand, so new
        // runs neither shorten nor lengthen the pause.
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            cv_.wait_until(lock, until, [&] { return stop_ || dirty_; });
            saveIfDirty();
        }
    }
    // The loop can end with a change not yet saved, for example when the stop comes during a post
    // that succeeded.
    saveIfDirty();
}

Answer BoardsClient::Post(const std::string& body) const {
    return Perform("/v1/runs", &body);
}

Answer BoardsClient::Get(const std::string& path) const {
    return Perform(path, nullptr);
}

// A null body makes a GET, anything else a POST. When the library, the handle or the transfer
// fails, the answer carries no status from the server.
Answer BoardsClient::Perform(const std::string& path, const std::string* body) const {
    Answer a;
    const Curl& api = TheCurl();
    if (!api.error.empty()) return a;
    CURL* curl = api.easy_init();
    if (curl == nullptr) return a;
    const std::string url = options_.server + path;
    curl_slist* headers = nullptr;
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (body != nullptr) {
        headers = api.slist_append(nullptr, "Content-Type: application/json");
        api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer and does not copy the text, so body must live until the
        // transfer is over; the size is given apart so that it need not be measured.
        api.easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // setopt is variadic and its type checks are off here, so numbers must be passed as exactly
    // long or curl_off_t.
    api.easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options_.timeout.count()));
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Quitting does not wait for a slow server: the transfer stops and the run stays.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    api.easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            auto* c = static_cast<const BoardsClient*>(self);
            std::lock_guard lock(c->m_);
            return c->stop_ ? 1 : 0;
        });
    a.body.reserve(512);
    // An error status such as 404 is still a completed transfer, so its status and text reach the
    // caller.
    if (api.easy_perform(curl) == CURLE_OK) {
        long status = 0;
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        a.status = static_cast<int>(status);
    } else {
        a.body.clear();
    }
    // The header list has to outlast the transfer; for a GET it is null, which the call accepts.
    api.slist_free_all(headers);
    api.easy_cleanup(curl);
    return a;
}

} // namespace boards
