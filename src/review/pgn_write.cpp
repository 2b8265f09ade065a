// The annotated PGN writer.
#include "review/pgn_write.h"

#include <algorithm>
#include <cstdio>

#include "position/legal.h"
#include "position/make.h"
#include "protocol/position.h"
#include "review/san.h"

namespace {

constexpr int LineWidth = 80;
constexpr int BestLinePlies = 10;

// Words of the movetext, a variation's brackets joined to its first and
// last word as PGN exports write them: "(12... Nf6 13. e5)".
struct Words {
    std::vector<std::string> list;
    int open = 0;            // "(" waiting for their first word
    bool need_number = true; // Black's next move repeats its number

    void add(std::string word) {
        word.insert(0, size_t(open), '(');
        open = 0;
        list.push_back(std::move(word));
    }
    void variation_start() {
        open++;
        need_number = true;
    }
    void variation_end() {
        if (open > 0)
            open--; // an empty variation is left out
        else
            list.back() += ")";
        need_number = true;
    }
    // A move, its number kept with it on its line.
    void move(int ply, const std::string& san) {
        if (ply % 2 == 0 || need_number)
            add(std::to_string(ply / 2 + 1) + (ply % 2 ? "... " : ". ") + san);
        else
            add(san);
        need_number = false;
    }
    void nag(int value) { add("$" + std::to_string(value)); }
    // A comment as words, its braces joined to its first and last word and
    // each [%command ...] kept in one word.
    void comment(const std::string& raw) {
        // A ";" comment may hold a "}", which would end a brace comment:
        // it is left out, as other PGN writers do.
        std::string text;
        for (char c : raw)
            if (c != '}') text += c;
        std::vector<std::string> parts;
        size_t i = 0;
        while ((i = text.find_first_not_of(" \t\r\n", i)) != std::string::npos) {
            size_t end = text.find_first_of(" \t\r\n", i);
            if (text.compare(i, 2, "[%") == 0) {
                const size_t close = text.find(']', i);
                if (close != std::string::npos) end = close + 1;
            }
            if (end == std::string::npos) end = text.size();
            parts.push_back(text.substr(i, end - i));
            i = end;
        }
        if (parts.empty()) return;
        parts.front() = "{ " + parts.front();
        parts.back() += " }";
        for (std::string& p : parts) add(std::move(p));
        need_number = true;
    }
};

// The comment with any [%eval ...] of an earlier analysis taken out.
std::string without_eval(const std::string& text) {
    std::string out = text;
    size_t at;
    while ((at = out.find("[%eval")) != std::string::npos) {
        const size_t close = out.find(']', at);
        out.erase(at, close == std::string::npos ? std::string::npos : close + 1 - at);
    }
    return out;
}

// The words of a text, runs of white space as one space: comments compared
// as a reader sees them.
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// What the input already holds at a main-line move, from the tokens after
// it: its comments (folded) and the moves of each of its variations. A
// review read back from an earlier review's output finds its own comment
// and best line there, and writes them once.
struct InputAnnotations {
    std::vector<std::string> comments;
    std::vector<std::vector<std::string>> variations;
};

InputAnnotations input_held(const PgnGame& game, size_t t) {
    InputAnnotations held;
    int depth = 0;
    for (; t < game.tokens.size(); t++) {
        const PgnToken& token = game.tokens[t];
        if (depth == 0 && token.kind == PgnTokenKind::Move) break;
        if (token.kind == PgnTokenKind::VariationStart && depth++ == 0)
            held.variations.emplace_back();
        if (token.kind == PgnTokenKind::VariationEnd) depth--;
        if (depth == 0 && token.kind == PgnTokenKind::Comment)
            held.comments.push_back(folded(without_eval(token.text)));
        if (depth == 1 && token.kind == PgnTokenKind::Move)
            held.variations.back().push_back(token.text);
    }
    return held;
}

// Whether one of the variations begins with the moves.
bool holds_line(const InputAnnotations& held, const std::vector<std::string>& sans) {
    for (const std::vector<std::string>& v : held.variations)
        if (v.size() >= sans.size() && std::equal(sans.begin(), sans.end(), v.begin())) return true;
    return false;
}

// Writes a variation of the input from its "(" at tokens[t], its first move
// at the ply; returns the index of its ")".
size_t write_variation(const PgnGame& game, size_t t, int ply, Words& words) {
    words.variation_start();
    int last_ply = ply;
    for (t++; t < game.tokens.size(); t++) {
        const PgnToken& token = game.tokens[t];
        switch (token.kind) {
        case PgnTokenKind::Move:
            last_ply = ply;
            words.move(ply++, token.text);
            break;
        case PgnTokenKind::Nag:
            words.nag(token.nag);
            break;
        case PgnTokenKind::Comment:
            words.comment(token.text);
            break;
        case PgnTokenKind::VariationStart:
            t = write_variation(game, t, last_ply, words);
            break;
        case PgnTokenKind::VariationEnd:
            words.variation_end();
            return t;
        }
    }
    words.variation_end();
    return t;
}

void tag_set(std::vector<PgnTag>& tags, const char* name, const std::string& value) {
    for (PgnTag& tag : tags)
        if (tag.name == name) {
            tag.value = value;
            return;
        }
    tags.push_back(PgnTag{name, value});
}

std::string tag_section(const std::vector<PgnTag>& tags) {
    std::string out;
    for (const PgnTag& tag : tags) {
        out += "[" + tag.name + " \"";
        for (char c : tag.value) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += "\"]\n";
    }
    return out;
}

std::string one_decimal(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", x);
    return text;
}

// The review's annotations of a judged move: its comment, then the best
// line from the position before it as a variation, each left out where the
// input holds it already.
void write_judgement(Board& board, int ply, const MoveReview& review, const PositionResult& before,
                     const InputAnnotations& held, Words& words) {
    MoveList legal;
    const std::string lead = review.mate != MateChange::None ? mate_change_text(review.mate)
                                                             : judgement_word(review.judgement);
    const auto say = [&](const std::string& text) {
        if (std::find(held.comments.begin(), held.comments.end(), text) == held.comments.end())
            words.comment(text);
    };
    generate_legal(legal, board);
    const Move best = legal_move_named(before.best.c_str(), board, legal);
    if (best == MoveNone) {
        say(lead + ".");
        return;
    }
    say(lead + ". " + san_of(board, best) + " was best.");
    std::vector<std::string> sans;
    Board copy = board;
    for (size_t i = 0; i < before.line.size() && int(i) < BestLinePlies; i++) {
        generate_legal(legal, copy);
        const Move m = legal_move_named(before.line[i].c_str(), copy, legal);
        if (m == MoveNone) break;
        sans.push_back(san_of(copy, m));
        UndoInfo undo;
        move_make(copy, m, undo);
    }
    if (sans.empty() || holds_line(held, sans)) return;
    words.variation_start();
    for (size_t i = 0; i < sans.size(); i++) words.move(ply + int(i), sans[i]);
    words.variation_end();
}

std::string result_of(const PgnGame& game) {
    if (!game.result.empty()) return game.result;
    const std::string* tag = pgn_tag(game, "Result");
    if (tag != nullptr && (*tag == "1-0" || *tag == "0-1" || *tag == "1/2-1/2")) return *tag;
    return "*";
}

// The input's annotations of main-line move k: its NAGs (those that judge a
// move left out when the review judges it), then its comments and
// variations, the NAGs first. Returns the token after them.
size_t input_annotations(const PgnGame& game, size_t t, int ply, bool judged, bool comments,
                         Words& words) {
    size_t end = t;
    while (end < game.tokens.size() && game.tokens[end].kind != PgnTokenKind::Move) {
        if (game.tokens[end].kind == PgnTokenKind::VariationStart) {
            int depth = 0;
            do {
                if (game.tokens[end].kind == PgnTokenKind::VariationStart) depth++;
                if (game.tokens[end].kind == PgnTokenKind::VariationEnd) depth--;
                end++;
            } while (end < game.tokens.size() && depth > 0);
            continue;
        }
        end++;
    }
    if (!comments) { // the NAGs
        for (size_t i = t; i < end; i++) {
            const PgnToken& token = game.tokens[i];
            if (token.kind != PgnTokenKind::Nag) continue;
            if (judged && token.nag >= 1 && token.nag <= 6) continue;
            words.nag(token.nag);
        }
        return end;
    }
    for (size_t i = t; i < end; i++) {
        const PgnToken& token = game.tokens[i];
        if (token.kind == PgnTokenKind::Comment) words.comment(without_eval(token.text));
        if (token.kind == PgnTokenKind::VariationStart) i = write_variation(game, i, ply, words);
    }
    return end;
}

} // namespace

std::string pgn_wrap(const std::vector<std::string>& words) {
    std::string out;
    int column = 0;
    for (const std::string& word : words) {
        // A line never starts with "%": that would make it an escape line.
        const bool fits = column + 1 + int(word.size()) <= LineWidth || word[0] == '%';
        if (column > 0 && fits) {
            out += ' ';
            column++;
        } else if (column > 0) {
            out += '\n';
            column = 0;
        }
        out += word;
        column += int(word.size());
    }
    return out + "\n";
}

std::string pgn_write_reviewed(const PgnGame& game, const ReviewLine& line,
                               const std::vector<PositionResult>& results, ReviewMode mode,
                               const std::string& annotator) {
    const bool full = mode == ReviewMode::Full;
    std::vector<PgnTag> tags = game.tags;
    tag_set(tags, "Annotator", annotator);
    std::vector<MoveReview> reviews;
    Board board;
    line_start_board(line, board);
    const int n = int(line.plies.size());
    if (full && n > 0) {
        std::vector<Score> scores;
        for (const PositionResult& r : results) scores.push_back(r.score);
        SideReview sides[2];
        game_review(board.side, scores, sides);
        const char* names[2][2] = {{"WhiteAccuracy", "WhiteACPL"}, {"BlackAccuracy", "BlackACPL"}};
        for (int side : {White, Black})
            if (sides[side].moves > 0)
                tag_set(tags, names[side][0], one_decimal(sides[side].accuracy));
        for (int side : {White, Black})
            if (sides[side].moves > 0)
                tag_set(tags, names[side][1], std::to_string(sides[side].average_loss));
    }

    Words words;
    // What comes before the first move: the input's comments.
    size_t t = 0;
    for (; t < game.tokens.size() && game.tokens[t].kind != PgnTokenKind::Move; t++)
        if (game.tokens[t].kind == PgnTokenKind::Comment) words.comment(game.tokens[t].text);
    for (int i = 0; i < n; i++) {
        const LinePly& ply = line.plies[size_t(i)];
        const int number = line.first_ply + i;
        MoveFacts facts;
        facts.mover = board.side;
        facts.before = results[size_t(i)].score;
        facts.after = results[size_t(i) + 1].score;
        facts.only = ply.only;
        facts.book = ply.book;
        MoveList legal;
        generate_legal(legal, board);
        facts.best = legal_move_named(results[size_t(i)].best.c_str(), board, legal) == ply.move;
        const MoveReview review = move_review(facts);
        const bool judged = full && judgement_nag(review.judgement) != 0;

        words.move(number, ply.san);
        if (judged) words.nag(judgement_nag(review.judgement));
        input_annotations(game, ply.token + 1, number, judged, false, words);
        const Score& after = results[size_t(i) + 1].score;
        if (!(after.mate && after.value == 0)) words.comment("[%eval " + eval_text(after) + "]");
        if (judged)
            write_judgement(board, number, review, results[size_t(i)],
                            input_held(game, ply.token + 1), words);
        input_annotations(game, ply.token + 1, number, judged, true, words);
        UndoInfo undo;
        move_make(board, ply.move, undo);
    }
    words.add(result_of(game));
    return tag_section(tags) + "\n" + pgn_wrap(words.list) + "\n";
}

std::string pgn_write_unreviewed(const PgnGame& game, const std::string& why) {
    std::string reason;
    for (char c : why) reason += c == '{' || c == '}' ? '|' : c;
    const std::string comment = "{ kavo-review: not reviewed: " + reason + " }\n";
    std::string text;
    if (game.tags_broken) {
        text = comment + game.text;
    } else {
        const std::string tags = game.text.substr(0, game.movetext_at);
        std::string rest = game.text.substr(game.movetext_at);
        const size_t start = rest.find_first_not_of(" \t\r\n");
        rest = start == std::string::npos ? "" : rest.substr(start);
        text = tags.empty() ? comment + rest : tags + "\n" + comment + rest;
    }
    std::string out;
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    if (out.empty() || out.back() != '\n') out += '\n';
    return out + "\n";
}
