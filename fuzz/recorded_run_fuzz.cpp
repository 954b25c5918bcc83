// recorded_run_fuzz.cpp -- libFuzzer target for the recorded-run reader: any text reads to a run the writer gives back byte for byte, or to a clean fault.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/promises.h"
#include "platform/recorded_run.h"

namespace {

constexpr fuzz::Promises require{"recorded-run reader"};

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // parseRecordedRun never throws: an exception escaping here is a crash the fuzzer keeps.
    const platform::RunReadResult result = platform::parseRecordedRun(text);

    if (!result.ok) {
        require(!result.error.empty(), "a fault without a message");
        require(result.line <= lineCount(text), "a fault on a line the text does not have");
        bool threw = false;
        try {
            (void)platform::readRecordedRun(text);
        } catch (const platform::RecordedRunError& error) {
            threw = true;
            require(result.error == error.what(), "the throwing reader tells another fault");
        }
        require(threw, "the throwing reader accepted a text the other refused");
        return 0;
    }

    // The text form is canonical: a run that reads is written back as exactly the text it came from.
    const platform::RecordedRun& run = result.run;
    require(platform::recordedRunFault(run).empty(), "a run that reads has a fault");
    require(run.passes >= 1 || run.inputs.empty(), "input for passes the run does not have");
    std::uint32_t previous = 0;
    for (const platform::PassInput& input : run.inputs) {
        require(input.pass > previous && input.pass <= run.passes, "pass numbers not rising within the run");
        require(!input.events.empty() && input.events.size() <= platform::MaxEventsPerPass, "events per pass");
        previous = input.pass;
    }
    require(platform::writeRecordedRun(run) == text, "the writer does not give the text back");
    require(platform::readRecordedRun(text) == run, "the two readers disagree");
    return 0;
}
