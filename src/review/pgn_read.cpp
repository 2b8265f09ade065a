// The PGN reader: tag pairs line by line, then the movetext as tokens
// across lines, until the termination marker, the next game's tags or the
// end of the input.
#include "review/pgn_read.h"

#include <cstdlib>
#include <cstring>

namespace {

// The next line with its line end, from the pending text or the file;
// false at the end of the input.
bool next_line(PgnReader& r, std::string& line) {
    line.clear();
    if (!r.pending.empty()) { // its first line
        const size_t end = r.pending.find('\n');
        if (end == std::string::npos || end + 1 == r.pending.size()) {
            line.swap(r.pending);
        } else {
            line.assign(r.pending, 0, end + 1);
            r.pending.erase(0, end + 1);
        }
        return true;
    }
    if (r.ended) return false;
    // Read in blocks: a line may hold any byte, a NUL among them.
    for (;;) {
        const size_t end = r.buffer.find('\n', r.taken);
        if (end != std::string::npos) {
            line.assign(r.buffer, r.taken, end + 1 - r.taken);
            r.taken = end + 1;
            break;
        }
        r.buffer.erase(0, r.taken);
        r.taken = 0;
        char chunk[65536];
        const size_t n = std::fread(chunk, 1, sizeof chunk, r.file);
        if (n == 0) { // the last line may have no line end
            line.swap(r.buffer);
            r.buffer.clear();
            break;
        }
        r.buffer.append(chunk, n);
    }
    if (line.empty()) {
        r.ended = true;
        return false;
    }
    if (!r.started) {
        r.started = true;
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            r.bytes += 3;
            line.erase(0, 3);
        }
    }
    r.bytes += line.size();
    return true;
}

// The line without its line end ("\n", "\r\n").
std::string bare(const std::string& line) {
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) n--;
    return line.substr(0, n);
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool tag_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '+' || c == '#' || c == '=' || c == ':' || c == '-';
}

int nag_of_suffix(const std::string& s) {
    static const char* const marks[] = {"", "!", "?", "!!", "??", "!?", "?!"};
    for (int i = 1; i <= 6; i++)
        if (s == marks[i]) return i;
    return 0;
}

bool is_result(const std::string& s) {
    return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*";
}

// The movetext's scanner, its state kept across lines.
struct Scanner {
    explicit Scanner(PgnGame& g) : game(g) {}
    PgnGame& game;
    bool in_comment = false;
    std::string comment;
    int depth = 0;
    bool done = false;

    void fail(const std::string& why) {
        if (game.problem.empty()) game.problem = why;
    }
    void push(PgnTokenKind kind, int nag = 0, std::string text = {}) {
        game.tokens.push_back(PgnToken{kind, nag, std::move(text)});
    }
    // A symbol: a move (its suffix marks a NAG of their own), a move
    // number, a result.
    void symbol(const std::string& word) {
        if (is_result(word)) {
            if (depth > 0) fail("unclosed variation");
            game.result = word;
            done = true;
            return;
        }
        size_t digits = 0;
        while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') digits++;
        size_t dots = digits;
        while (dots < word.size() && word[dots] == '.') dots++;
        if (dots == word.size()) return; // "12.", "12...", "...", "7"
        std::string move = word.substr(digits > 0 && dots > digits ? dots : 0);
        size_t end = move.size();
        while (end > 0 && (move[end - 1] == '!' || move[end - 1] == '?')) end--;
        const std::string suffix = move.substr(end);
        move.resize(end);
        if (move.empty()) {
            if (int nag = nag_of_suffix(suffix))
                push(PgnTokenKind::Nag, nag);
            else
                fail("unexpected text \"" + word + "\"");
            return;
        }
        if (move.find_first_of("[]\"") != std::string::npos)
            return fail("unexpected text \"" + word + "\"");
        push(PgnTokenKind::Move, 0, move);
        if (!suffix.empty()) {
            if (int nag = nag_of_suffix(suffix)) push(PgnTokenKind::Nag, nag);
        }
    }
    // One line of movetext; the index where the game ends in it when its
    // termination marker is met, else npos.
    size_t line(const std::string& s) {
        size_t i = 0;
        if (!in_comment && !s.empty() && s[0] == '%') return std::string::npos; // escape
        while (i < s.size()) {
            if (in_comment) {
                size_t close = s.find('}', i);
                if (close == std::string::npos) {
                    comment.append(s, i, std::string::npos);
                    comment += ' ';
                    return std::string::npos;
                }
                comment.append(s, i, close - i);
                push(PgnTokenKind::Comment, 0, comment);
                comment.clear();
                in_comment = false;
                i = close + 1;
                continue;
            }
            const char c = s[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                i++;
            } else if (c == '{') {
                in_comment = true;
                i++;
            } else if (c == ';') {
                push(PgnTokenKind::Comment, 0, s.substr(i + 1));
                return std::string::npos;
            } else if (c == '(') {
                depth++;
                push(PgnTokenKind::VariationStart);
                i++;
            } else if (c == ')') {
                if (depth == 0)
                    fail("unmatched \")\"");
                else
                    depth--, push(PgnTokenKind::VariationEnd);
                i++;
            } else if (c == '$') {
                size_t j = i + 1;
                while (j < s.size() && s[j] >= '0' && s[j] <= '9') j++;
                if (j == i + 1 || j - i > 4)
                    fail("bad NAG");
                else
                    push(PgnTokenKind::Nag, std::atoi(s.c_str() + i + 1));
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && std::strchr(" \t\r\n{};()$", s[j]) == nullptr) j++;
                if (j == i) { // a "}" alone
                    fail("a closing brace outside a comment");
                    j++;
                } else {
                    symbol(s.substr(i, j - i));
                }
                i = j;
                if (done) return i;
            }
        }
        return std::string::npos;
    }
};

// Reads the tag section; the first line after it is left in line.
bool read_tags(PgnReader& r, PgnGame& game, std::string& line, int& line_number) {
    while (true) {
        const std::string s = bare(line);
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos || s[first] != '[') return true;
        if (!pgn_tag_line(s, &game.tags) && !game.tags_broken) {
            game.tags_broken = true;
            game.problem = "broken tag line (the game's line " + std::to_string(line_number) + ")";
        }
        game.text += line;
        line_number++;
        if (!next_line(r, line)) return false;
    }
}

} // namespace

bool pgn_tag_line(const std::string& s, std::vector<PgnTag>* tags) {
    size_t i = s.find_first_not_of(" \t");
    bool any = false;
    while (i != std::string::npos && i < s.size()) {
        if (s[i] != '[') return false;
        i = s.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos) return false;
        size_t name_end = i;
        while (name_end < s.size() && tag_name_char(s[name_end])) name_end++;
        if (name_end == i) return false;
        PgnTag tag{s.substr(i, name_end - i), {}};
        i = s.find_first_not_of(" \t", name_end);
        if (i == std::string::npos || s[i] != '"') return false;
        for (i++;; i++) {
            if (i >= s.size()) return false;
            if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
                tag.value += s[++i];
                continue;
            }
            if (s[i] == '"') break;
            tag.value += s[i];
        }
        i = s.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || s[i] != ']') return false;
        if (tags != nullptr) tags->push_back(std::move(tag));
        any = true;
        i = s.find_first_not_of(" \t", i + 1);
    }
    return any;
}

const std::string* pgn_tag(const PgnGame& game, const char* name) {
    for (const PgnTag& tag : game.tags)
        if (tag.name == name) return &tag.value;
    return nullptr;
}

bool pgn_read_game(PgnReader& r, PgnGame& game) {
    game = PgnGame{};
    std::string line;
    do { // blank lines and escape lines between games belong to none
        if (!next_line(r, line)) return false;
    } while (blank(line) || line[0] == '%');
    int line_number = 1;
    bool more = read_tags(r, game, line, line_number);
    game.movetext_at = game.text.size();
    Scanner scan(game);
    bool after_blank = false;
    for (; more; more = next_line(r, line), line_number++) {
        const std::string s = bare(line);
        // The next game's tags end a game that has no termination marker;
        // inside a comment or a variation only after a blank line, so that
        // a brace left open cannot swallow the games that follow.
        const bool tag_line = !s.empty() && s[0] == '[' && pgn_tag_line(s, nullptr);
        const bool open = scan.in_comment || scan.depth > 0;
        if (tag_line && (!open || after_blank)) {
            r.pending = line;
            break;
        }
        after_blank = blank(s);
        const size_t end = scan.line(s);
        if (end == std::string::npos) {
            game.text += line;
            continue;
        }
        // The rest of the line, if it holds more than spaces, starts the
        // next game.
        if (blank(line.substr(end))) {
            game.text += line;
        } else {
            game.text += line.substr(0, end) + "\n";
            r.pending = line.substr(end);
        }
        break;
    }
    if (scan.in_comment) scan.fail("unterminated comment");
    if (scan.depth > 0) scan.fail("unclosed variation");
    return true;
}
