// The run on a Dask cluster: the games go in shards to the Python client
// shipped beside the program, which runs each shard as a task on the
// cluster's workers (each with the worker machine's own kavo-review) and
// hands the results back in input order.
#include "review/run.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/process.h"

namespace {

// Feeds the games to a client process from one thread while the calling thread collects the
// answers, so a full pipe one way does not stop the other. The feeder cuts the games into shards,
// notes each shard's counts in the shared Feed and then writes its text; run_dask reads frames
// back, pairs each result with the oldest note not yet taken, writes the text out and adds up the
// counts. The pairing relies on results coming back in the order the shards were sent. The feeder
// works on run_dask's locals, so it is joined before they go away.
constexpr const char* ClientName = "kavo-review-dask.py";

struct ShardInfo {
    long long games = 0;
    long long searches = 0;
    // Taken from the shard's last game; it becomes counts.input_done once the shard's result is
    // written.
    uint64_t input_end = 0;
};

// What the feeder thread and the main thread share.
struct Feed {
    std::mutex mutex;
    std::vector<ShardInfo> shards; // in order; the main thread takes them from next
    // The number of results taken so far, and so the index of the shard the following result
    // belongs to; it never passes shards.size().
    size_t next = 0;
    bool finished = false; // every shard sent
};

// Tries the program's own folder first, then the shared one; an empty string when neither has the
// client. The names are appended without a separator, so program_folder must end its result with
// one.
std::string client_path() {
    const std::string folder = program_folder();
    for (const std::string& path :
         {folder + ClientName, folder + "../share/kavo-ember/" + ClientName})
        if (platform_is_regular_file(path.c_str())) return path;
    return "";
}

// The command each task runs on its worker: kavo-review with the same
// budget and choices.
std::vector<std::string> worker_command(const ReviewOptions& o) {
    std::vector<std::string> argv = {o.worker_program.empty() ? "kavo-review" : o.worker_program};
    // A depth above 0 wins over the node count, the same choice engine_search makes for its "go"
    // command.
    if (o.engine.depth > 0)
        argv.insert(argv.end(), {"--depth", std::to_string(o.engine.depth)});
    else
        argv.insert(argv.end(), {"--nodes", std::to_string(o.engine.nodes)});
    // The option takes whole seconds while the setting is in milliseconds: 300000 is passed as
    // 300.
    argv.insert(argv.end(), {"--hash", std::to_string(o.engine.hash_mb), "--timeout",
                             std::to_string(o.engine.timeout_ms / 1000)});
    if (o.mode == ReviewMode::Evaluations) argv.push_back("--evals-only");
    if (o.engine_given) argv.insert(argv.end(), {"--engine", o.engine.path});
    if (!o.book.empty()) argv.insert(argv.end(), {"--book", o.book});
    if (o.jobs_given) argv.insert(argv.end(), {"--jobs", std::to_string(o.jobs)});
    return argv;
}

// Sends the games, a shard at a time, as "shard LENGTH\n" and the text;
// "end\n" after the last.
void feed(const ReviewOptions& options, PgnReader& reader, const ReviewBook* book,
          PlatformProcess& client, Feed& shared) {
    PreparedGame game;
    bool more = true;
    while (more && !platform_interrupted()) {
        std::string text;
        ShardInfo info;
        // The count is tested before game_next, so a full shard leaves the following game unread
        // for the next one. With shard_games 3 and six games, two shards go out; the third pass
        // finds no game and stops at the check below, so no empty shard is sent.
        while (info.games < options.shard_games &&
               (more = game_next(reader, book, options.mode, game))) {
            text += game.game.text;
            info.games++;
            info.searches += game.searches;
            info.input_end = game.input_end;
        }
        if (info.games == 0) break;
        {
            // Noted before the text is written, since run_dask treats a result without a note as a
            // failure. The lock is dropped before the write, which may block while run_dask needs
            // the mutex to take results.
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.shards.push_back(info);
        }
        const std::string frame = "shard " + std::to_string(text.size()) + "\n" + text;
        // Returning here leaves finished false, which run_dask turns into a failure after the join
        // unless it already has one or was interrupted.
        if (!platform_process_write(client, frame.data(), int(frame.size()))) return;
    }
    const char end[] = "end\n";
    platform_process_write(client, end, int(sizeof end - 1));
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.finished = true;
}

// Counts the mark only where it starts a line. The first line has no newline before it and is
// tested apart; after each later hit, at++ steps past its newline so that the same one is not
// found again.
long long unreviewed_in(const std::string& text) {
    const std::string mark = "{ kavo-review: not reviewed: ";
    long long n = text.compare(0, mark.size(), mark) == 0 ? 1 : 0;
    for (size_t at = 0; (at = text.find("\n" + mark, at)) != std::string::npos; at++) n++;
    return n;
}

} // namespace

int run_dask(const ReviewOptions& options, PgnReader& reader, const ReviewBook* book, FILE* output,
             RunCounts& counts) {
    if (*PlatformSystemPython == '\0') {
        std::fprintf(stderr, "kavo-review: --scheduler needs the system's Python with Dask "
                             "(Debian's python3-distributed), which this system does not have\n");
        return ExitFailure;
    }
    const std::string client_file = client_path();
    if (client_file.empty()) {
        std::fprintf(stderr, "kavo-review: %s is not beside the program\n", ClientName);
        return ExitFailure;
    }
    std::vector<std::string> args = {PlatformSystemPython, client_file, "--scheduler",
                                     options.scheduler, "--"};
    for (const std::string& a : worker_command(options)) args.push_back(a);
    std::vector<const char*> argv;
    // These pointers lead into the strings of args, so args must be complete by now and stay
    // unchanged until the process has started.
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    PlatformProcess client;
    if (!platform_process_start(client, argv.data(), true)) {
        std::fprintf(stderr, "kavo-review: cannot start %s\n", PlatformSystemPython);
        return ExitFailure;
    }
    Feed shared;
    std::thread feeder(feed, std::cref(options), std::ref(reader), book, std::ref(client),
                       std::ref(shared));
    std::string buffer, failure;
    bool interrupted = false, ended = false;
    for (;;) {
        // A whole frame: "result LENGTH\n" and the text, or "error LENGTH\n"
        // and the message.
        const size_t head = buffer.find('\n');
        if (head != std::string::npos) {
            const std::string word = buffer.substr(0, buffer.find(' '));
            const size_t length =
                size_t(std::strtoull(buffer.c_str() + word.size() + 1, nullptr, 10));
            // For "result 12\n" the newline is at index 9, so the frame is whole once the buffer
            // holds 9 + 1 + 12 = 22 bytes; until then nothing is removed and more is read.
            if (buffer.size() >= head + 1 + length) {
                const std::string text = buffer.substr(head + 1, length);
                buffer.erase(0, head + 1 + length);
                if (word != "result") {
                    failure = "the Dask run failed: " + text;
                    break;
                }
                ShardInfo info;
                {
                    std::lock_guard<std::mutex> lock(shared.mutex);
                    if (shared.next >= shared.shards.size()) {
                        failure = "the Dask client sent more than it was given";
                        break;
                    }
                    info = shared.shards[shared.next++];
                }
                if (!output_write(output, text)) {
                    failure = "cannot write the output";
                    break;
                }
                counts.games += info.games;
                counts.positions += info.searches;
                counts.unreviewed += unreviewed_in(text);
                counts.input_done = info.input_end;
                progress_show(counts);
                continue;
            }
        }
        // Tested only when the buffer yields no whole frame, so results that came just before the
        // client's end are still written out.
        if (ended) break;
        if (platform_interrupted()) {
            interrupted = true;
            break;
        }
        char chunk[65536];
        const int n = platform_process_read(client, chunk, sizeof chunk, 100);
        if (n == PlatformProcessEnd)
            ended = true;
        else if (n > 0)
            buffer.append(chunk, size_t(n));
    }
    // The feeder may be blocked on a write: the client ended first makes it
    // fail.
    if (interrupted || !failure.empty()) platform_process_kill(client);
    feeder.join();
    platform_process_end(client, 5000);
    // The thread is joined, so shared is read without the lock. Three shards noted and two results
    // taken, for example, make the run a failure even though the client ended by itself.
    if (failure.empty() && !interrupted && (!shared.finished || shared.next < shared.shards.size()))
        failure = "the Dask client ended before the last shard";
    if (!failure.empty()) {
        std::fprintf(stderr, "\nkavo-review: %s\n", failure.c_str());
        return ExitFailure;
    }
    return interrupted ? ExitInterrupted : ExitReviewed;
}
