// kavo-review's run: the options, the files, the resume, the progress line
// and the summary; the engines' side in local.cpp and dask.cpp.
#include "review/run.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/platform.h"
#include "platform/process.h"
#include "protocol/uci.h"
#include "protocol/version.h"
#include "review/pgn_write.h"

namespace {

std::string clock_text(double seconds) {
    const long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// The games already complete in the output, checked against the input
// games they came from: a game written unchanged must be there byte for
// byte, a reviewed one whole, up to its termination marker and the empty
// line after it. Returns the bytes of output they take; the input reader
// is left after them.
uint64_t resume_point(const std::string& output, PgnReader& input, const ReviewBook* book,
                      ReviewMode mode, RunCounts& counts) {
    FILE* file = std::fopen(output.c_str(), "rb");
    if (file == nullptr) return 0;
    uint64_t kept = 0;
    PreparedGame game;
    std::string buffer;
    while (game_next(input, book, mode, game)) {
        bool complete = false;
        if (!platform_file_seek(file, kept)) {
            // written again, as an incomplete game is
        } else if (!game.problem.empty()) {
            const std::string expected = pgn_write_unreviewed(game.game, game.problem);
            buffer.resize(expected.size());
            complete = std::fread(buffer.data(), 1, expected.size(), file) == expected.size() &&
                       buffer == expected;
            if (complete) kept += expected.size(), counts.unreviewed++;
        } else {
            PgnReader written;
            written.file = file;
            written.started = true;
            PgnGame done;
            if (pgn_read_game(written, done) && !done.result.empty() && done.problem.empty()) {
                const uint64_t end = kept + written.bytes - written.pending.size();
                // The same game: its first tag, or the review's first when it had
                // none (a game the engines failed on keeps its own tags).
                const std::string first =
                    game.game.tags.empty() ? "Annotator" : game.game.tags[0].name;
                const bool same =
                    done.tags.empty() ? game.game.tags.empty() : done.tags[0].name == first;
                const int next = platform_file_seek(file, end) ? std::fgetc(file) : EOF;
                // A game written whole ends with its line end and an empty line.
                if (same && next == '\n' && done.text.back() == '\n') {
                    complete = true;
                    kept = end + 1;
                    // a game the engines could not review was written unchanged
                    if (done.text.find("{ kavo-review: not reviewed: ") != std::string::npos)
                        counts.unreviewed++;
                }
            }
        }
        if (!complete) {
            // This game is written again: the reader goes back to it.
            input.pending = game.game.text + input.pending;
            break;
        }
        counts.skipped++;
        counts.input_done = game.input_end;
    }
    std::fclose(file);
    return kept;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "kavo-review: %s\n", message.c_str());
    return ExitFailure;
}

} // namespace

std::string program_folder() {
    char path[4096];
    if (!platform_program_path(path, sizeof path)) return "";
    std::string folder = path;
    const size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

bool game_next(PgnReader& reader, const ReviewBook* book, ReviewMode mode, PreparedGame& game) {
    if (!pgn_read_game(reader, game.game)) return false;
    game.input_end = reader.bytes - reader.pending.size();
    game.problem = game.game.problem;
    game.line = ReviewLine{};
    game.searches = 0;
    if (game.problem.empty() && !line_build(game.game, book, game.line, game.problem)) return true;
    if (!game.problem.empty()) return true;
    // The start is searched for the first move's judgement, not for its
    // evaluation; a game without moves needs no search.
    for (size_t k = 0; k < game.line.positions.size(); k++)
        if (game.line.positions[k].searched && !game.line.plies.empty() &&
            (k > 0 || mode == ReviewMode::Full))
            game.searches++;
    return true;
}

bool output_write(FILE* output, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), output) == text.size() &&
           std::fflush(output) == 0;
}

void progress_show(const RunCounts& counts, bool force) {
    static bool terminal = platform_is_terminal(stderr);
    static double last = 0;
    if (!terminal) return;
    const double now = platform_real_time();
    if (!force && now - last < 0.5) return;
    last = now;
    const double elapsed = now - counts.start;
    std::string left = "?";
    if (counts.input_size > 0 && counts.input_done > 0 && elapsed > 0)
        left = clock_text(elapsed * double(counts.input_size - counts.input_done) /
                          double(counts.input_done));
    char line[160];
    std::snprintf(line, sizeof line, "%lld games, %lld positions, %.0f positions/s, %s left",
                  counts.games, counts.positions,
                  elapsed > 0 ? double(counts.positions) / elapsed : 0.0, left.c_str());
    std::fprintf(stderr, "\r%-79.79s", line);
    std::fflush(stderr);
}

void summary_show(const RunCounts& counts, bool interrupted, const std::string& output) {
    if (platform_is_terminal(stderr)) std::fprintf(stderr, "\r%79s\r", "");
    const double elapsed = platform_real_time() - counts.start;
    std::string text = std::to_string(counts.games) + " games written (" +
                       std::to_string(counts.unreviewed) + " not reviewed), " +
                       std::to_string(counts.positions) + " positions in " + clock_text(elapsed);
    if (elapsed > 0 && counts.positions > 0)
        text += ", " + std::to_string(long(double(counts.positions) / elapsed)) + " positions/s";
    if (counts.skipped > 0) text += "; " + std::to_string(counts.skipped) + " complete before";
    if (interrupted)
        text = "interrupted: " + text + (output.empty() ? "" : "; --resume goes on after them");
    std::fprintf(stderr, "kavo-review: %s\n", text.c_str());
}

int review_main(int argc, const char* const* argv) {
    ReviewOptions options;
    std::string error;
    if (!options_read(argc - 1, argv + 1, options, error))
        return fail(error + " (kavo-review --help lists the options)");
    if (options.help) {
        std::fputs(ReviewUsage, stdout);
        return ExitReviewed;
    }
    if (options.version) {
        std::printf("kavo-review of %s\n", EngineName);
        return ExitReviewed;
    }
    platform_catch_interrupts();
    platform_binary_stdio();
    engine_tables_init(); // the board's tables, for the board and the move lists
    if (!options.engine_given)
        options.engine.path = program_folder() + "kavo1" + PlatformProgramSuffix;
    if (options.jobs == 0) options.jobs = int(std::max(1u, std::thread::hardware_concurrency()));

    ReviewBook book;
    if (!options.book.empty() && !review_book_open(book, options.book.c_str()))
        return fail("cannot read the book " + options.book);
    PgnReader reader;
    RunCounts counts;
    counts.start = platform_real_time();
    if (options.input.empty()) {
        reader.file = stdin;
    } else {
        if (!platform_is_regular_file(options.input.c_str()) ||
            (reader.file = std::fopen(options.input.c_str(), "rb")) == nullptr)
            return fail("cannot read " + options.input);
        std::error_code size_error;
        counts.input_size = std::filesystem::file_size(options.input, size_error);
    }
    FILE* output = stdout;
    std::error_code same_error;
    if (!options.output.empty() && !options.input.empty() &&
        std::filesystem::equivalent(options.input, options.output, same_error))
        return fail("the output " + options.output + " is the input");
    if (!options.output.empty()) {
        uint64_t kept = 0;
        if (options.resume)
            kept = resume_point(options.output, reader, &book, options.mode, counts);
        std::error_code resize_error;
        if (kept > 0) std::filesystem::resize_file(options.output, kept, resize_error);
        output = std::fopen(options.output.c_str(), kept > 0 && !resize_error ? "ab" : "wb");
        if (output == nullptr) return fail("cannot write " + options.output);
    }
    const int status = options.scheduler.empty() ? run_local(options, reader, &book, output, counts)
                                                 : run_dask(options, reader, &book, output, counts);
    if (output != stdout) std::fclose(output);
    if (reader.file != stdin) std::fclose(reader.file);
    if (status == ExitFailure) return status;
    summary_show(counts, status == ExitInterrupted, options.output);
    if (status == ExitInterrupted) return status;
    return counts.unreviewed > 0 ? ExitUnreviewed : ExitReviewed;
}
