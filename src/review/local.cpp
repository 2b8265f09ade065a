// The run on this machine: one thread for each engine takes the positions
// of the games in flight; the main thread reads the games ahead and writes
// each one as soon as it and all games before it are done.
#include "review/run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "review/engine.h"
#include "review/pgn_write.h"

namespace {

// A dead engine is replaced and the position searched again, so many
// times before the game is written unreviewed.
constexpr int SearchAttempts = 3;

struct Slot {
    PreparedGame game;
    std::vector<PositionResult> results;
    int pending = 0;     // searches not yet answered
    std::string failure; // why the engines could not review it
};

struct Job {
    Slot* slot;
    int position;
};

// What the engine threads and the main thread share, under its mutex.
struct Shared {
    std::mutex mutex;
    std::condition_variable work;    // a job, or the end
    std::condition_variable answers; // a search done, an engine started or gone
    std::deque<Job> jobs;
    bool stop = false;
    int starting = 0;        // engines not yet started
    int alive = 0;           // engines started and not gone
    std::string engine_name; // the first engine's "id name"
    long long searched = 0;
};

PositionResult result_of(const EngineAnswer& answer, int side) {
    PositionResult r;
    const int sign = side == White ? 1 : -1;
    if (answer.mate) {
        const int winner = answer.value > 0 ? side : side ^ 1;
        r.score = score_mate(answer.value > 0 ? answer.value : -answer.value, winner);
    } else {
        r.score = score_cp(sign * answer.value);
    }
    r.best = answer.best;
    r.line = answer.line;
    return r;
}

// One engine's thread: starts it, then searches jobs until the end.
void engine_thread(Shared& shared, const EngineSettings& settings) {
    Engine engine;
    bool running = engine_start(engine, settings) == EngineStatus::Ok;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.starting--;
        if (running) shared.alive++;
        if (running && shared.engine_name.empty())
            shared.engine_name = engine.name.empty() ? "?" : engine.name;
    }
    shared.answers.notify_all();
    if (!running) {
        engine_kill(engine);
        return;
    }
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.work.wait(lock, [&] { return shared.stop || !shared.jobs.empty(); });
            if (shared.stop) break;
            job = shared.jobs.front();
            shared.jobs.pop_front();
        }
        const LinePosition& position = job.slot->game.line.positions[size_t(job.position)];
        EngineAnswer answer;
        EngineStatus status = EngineStatus::Failed;
        for (int attempt = 0; attempt < SearchAttempts; attempt++) {
            if (!running) running = engine_start(engine, settings) == EngineStatus::Ok;
            if (running) status = engine_search(engine, settings, position.engine_text, answer);
            if (status == EngineStatus::Ok && answer.scored) break;
            if (status == EngineStatus::Interrupted) break;
            engine_kill(engine); // dead, silent or saying nothing: a fresh one
            running = false;
            status = EngineStatus::Failed;
        }
        if (status == EngineStatus::Interrupted) break;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            Slot& slot = *job.slot;
            if (status == EngineStatus::Ok) {
                slot.results[size_t(job.position)] = result_of(answer, position.side);
                shared.searched++;
            } else if (slot.failure.empty()) {
                slot.failure =
                    "the engine failed " + std::to_string(SearchAttempts) +
                    " times on the position " +
                    (job.position == 0
                         ? std::string("at the start")
                         : "after " +
                               move_number_text(slot.game.line.first_ply + job.position - 1) + " " +
                               slot.game.line.plies[size_t(job.position - 1)].san);
            }
            slot.pending--;
        }
        shared.answers.notify_all();
    }
    if (running)
        engine_stop(engine);
    else
        engine_kill(engine);
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.alive--;
    shared.answers.notify_all();
}

// The slot's jobs: every position searched; the others get their score.
void slot_fill(Slot& slot, ReviewMode mode, std::deque<Job>& jobs) {
    const ReviewLine& line = slot.game.line;
    slot.results.assign(line.positions.size(), PositionResult{});
    if (!slot.game.problem.empty() || line.plies.empty()) return;
    for (size_t k = 0; k < line.positions.size(); k++) {
        if (!line.positions[k].searched) {
            slot.results[k].score = line.positions[k].score;
        } else if (k > 0 || mode == ReviewMode::Full) {
            jobs.push_back(Job{&slot, int(k)});
            slot.pending++;
        }
    }
}

std::string slot_text(const Slot& slot, ReviewMode mode, const std::string& annotator) {
    if (!slot.game.problem.empty()) return pgn_write_unreviewed(slot.game.game, slot.game.problem);
    if (!slot.failure.empty()) return pgn_write_unreviewed(slot.game.game, slot.failure);
    return pgn_write_reviewed(slot.game.game, slot.game.line, slot.results, mode, annotator);
}

} // namespace

int run_local(const ReviewOptions& options, PgnReader& reader, const ReviewBook* book, FILE* output,
              RunCounts& counts) {
    Shared shared;
    shared.starting = options.jobs;
    std::vector<std::thread> threads;
    for (int i = 0; i < options.jobs; i++)
        threads.emplace_back(engine_thread, std::ref(shared), std::cref(options.engine));
    // Games ahead of the one to write next: enough to keep every engine busy.
    const size_t window = size_t(2 * options.jobs + 8);
    std::deque<std::unique_ptr<Slot>> slots;
    bool input_left = true, interrupted = false;
    std::string failure;
    std::string annotator;
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.answers.wait(lock, [&] { return shared.starting == 0 || shared.alive > 0; });
        if (shared.alive == 0 && shared.starting == 0)
            failure = "cannot start the engine " + options.engine.path;
        annotator = shared.engine_name;
    }
    while (failure.empty()) {
        // Ctrl-C: what is done is still written.
        interrupted = platform_interrupted();
        // Read ahead.
        while (!interrupted && input_left && slots.size() < window) {
            auto slot = std::make_unique<Slot>();
            if (!game_next(reader, book, options.mode, slot->game)) {
                input_left = false;
                break;
            }
            std::deque<Job> jobs;
            slot_fill(*slot, options.mode, jobs);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                for (const Job& job : jobs) shared.jobs.push_back(job);
            }
            shared.work.notify_all();
            slots.push_back(std::move(slot));
        }
        // Write what is done, in order.
        std::unique_lock<std::mutex> lock(shared.mutex);
        while (!slots.empty() && slots.front()->pending == 0) {
            const Slot& slot = *slots.front();
            const std::string text = slot_text(slot, options.mode, annotator);
            const bool unreviewed = !slot.game.problem.empty() || !slot.failure.empty();
            counts.input_done = slot.game.input_end;
            slots.pop_front();
            lock.unlock();
            if (!output_write(output, text)) {
                failure = "cannot write the output";
                break;
            }
            counts.games++;
            if (unreviewed) counts.unreviewed++;
            lock.lock();
        }
        if (!failure.empty() || interrupted) break;
        counts.positions = shared.searched;
        if (!input_left && slots.empty()) break;
        if (shared.alive == 0) {
            failure = "every engine has gone";
            break;
        }
        if (slots.size() >= window || !input_left)
            shared.answers.wait_for(lock, std::chrono::milliseconds(200));
        lock.unlock();
        progress_show(counts);
    }
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.stop = true;
        counts.positions = shared.searched;
    }
    shared.work.notify_all();
    for (std::thread& t : threads) t.join();
    if (!failure.empty()) {
        std::fprintf(stderr, "\nkavo-review: %s\n", failure.c_str());
        return ExitFailure;
    }
    return interrupted ? ExitInterrupted : ExitReviewed;
}
