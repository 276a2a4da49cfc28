#pragma once
// Helpers of a command that runs in stages: their times for a report, and a copy of what a
// stage prints.

#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace workbench {

// Copies what goes to a stream into a string as well, while it lives (the export's report takes
// the warnings of reading the scene from standard error so). Not copyable; the stream gets its
// buffer back when this goes.
class StreamCopy : public std::streambuf {
public:
    explicit StreamCopy(std::ostream& stream) : stream_(stream), original_(stream.rdbuf(this)) {}
    ~StreamCopy() override { stream_.rdbuf(original_); }
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;
    const std::string& text() const { return text_; }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        text_ += static_cast<char>(c);
        return original_->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<std::size_t>(n));
        return original_->sputn(s, n);
    }
    int sync() override { return original_->pubsync(); }

private:
    std::ostream& stream_;
    std::streambuf* original_;
    std::string text_;
};

// Times the stages of a command, in order, for its report.
class StageClock {
public:
    template <class Step> auto time(const char* name, Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        auto result = step();
        stages.emplace_back(name,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return result;
    }
    std::vector<std::pair<std::string, double>> stages;
};

} // namespace workbench
