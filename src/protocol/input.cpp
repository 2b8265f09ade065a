// Standard input as command lines. A line is carried out only once its
// newline (or the end of input) has arrived: a partial line is kept, so
// that the search never waits for the rest of it.
#include "protocol/input.h"

#include <cerrno>
#include <cstring>

#include "core/output.h"
#include "platform/platform.h"

InputBuffer input_buffer;

namespace {

// Keeps the first characters of an overlong line, so that the dispatcher
// can tell which command it was.
void head_gather(InputBuffer& input, const char* text, int length) {
    for (int i = 0; i < length && input.head_length < LineHeadSize - 1; i++) {
        if (input.head_length == 0 && is_blank(text[i])) continue;
        input.head[input.head_length++] = text[i];
    }
}

// What the held bytes give next; drops the bytes of an overlong line.
LineStatus input_scan(InputBuffer& input) {
    for (;;) {
        const char* data = input.bytes + input.start;
        int held = input.end - input.start;
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(held)));
        if (input.overlong) {
            int dropped = newline != nullptr ? int(newline - data) : held;
            head_gather(input, data, dropped);
            input.start += dropped;
            if (newline != nullptr || input.ended) return LineStatus::TooLong;
            input.start = input.end = 0;
            return LineStatus::None;
        }
        if (newline != nullptr) return LineStatus::Line;
        if (held >= LineBufferSize) {
            error_report("read_line(): line too long\n");
            input.overlong = true;
            input.head_length = 0;
            continue;
        }
        if (input.ended) return held > 0 ? LineStatus::Line : LineStatus::End;
        return LineStatus::None;
    }
}

// One read of standard input into the free end of the buffer. Returns false
// when nothing arrived.
bool input_fill(InputBuffer& input, bool wait) {
    if (input.ended) return false;
    if (input.start > 0) {
        std::memmove(input.bytes, input.bytes + input.start, size_t(input.end - input.start));
        input.end -= input.start;
        input.start = 0;
    }
    int count = platform_read_input(input.bytes + input.end, LineBufferSize - input.end, wait);
    if (count == 0) return false;
    if (count > 0) {
        input.end += count;
        return true;
    }
    // A read error ends the input as its end does.
    if (count == PlatformInputError)
        error_report("my_file_read_line(): fgets(): %s\n", std::strerror(errno));
    input.ended = true;
    return true;
}

} // namespace

LineStatus input_take(InputBuffer& input, char* line) {
    LineStatus status = input_scan(input);
    const char* data = input.bytes + input.start;
    int held = input.end - input.start;
    const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(held)));
    int length = newline != nullptr ? int(newline - data) : held;
    int next = newline != nullptr ? length + 1 : held;
    if (status == LineStatus::Line) {
        if (newline != nullptr && length > 0 && data[length - 1] == '\r') length--;
        std::memcpy(line, data, size_t(length));
        line[length] = '\0';
        input.start += next;
    } else if (status == LineStatus::TooLong) {
        std::memcpy(line, input.head, size_t(input.head_length));
        line[input.head_length] = '\0';
        input.overlong = false;
        input.start += next;
    }
    return status;
}

LineStatus my_file_read_line(InputBuffer& input, char* line, bool wait) {
    for (;;) {
        LineStatus status = input_take(input, line);
        if (status != LineStatus::None || !input_fill(input, wait)) return status;
    }
}

bool input_available() {
    for (;;) {
        if (input_scan(input_buffer) != LineStatus::None) return true;
        if (!input_fill(input_buffer, false)) return false;
    }
}
