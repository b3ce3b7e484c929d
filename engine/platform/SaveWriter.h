// Whole-file writes of the data folder done beside the frame loop: the frame hands over the bytes and
// goes on, a worker thread writes them with the folder's own atomic write (temporary file, sync, rename,
// folder sync), so a save never waits on the disk in the frame.
//
// A newer write of a file whose write is still queued replaces the older one. While a file's write is
// queued or in progress the folder answers reads of that file with its newest bytes, and any other change
// of that file through the folder (its own Write, Delete, Rename) waits for the write first, so the
// order of changes is the order they were asked for. Failures are reported on the thread that queued
// the writes, by ReportFailures and Flush. Everything but the worker runs on one thread.
#pragma once

#include "engine/platform/DataFolder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class SaveWriter {
public:
    using FailureReport = std::function<void(const IoResult&)>;

    // Starts the worker; the folder serves reads of queued files from here until the writer goes.
    explicit SaveWriter(DataFolder& folder);
    // Writes everything still queued (reporting its failures), then stops the worker.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Writes
    // Queues `text` as the whole new content of `fileName`. A name the folder refuses fails here, at
    // once; a failure of the write itself goes to `onFailure`, from ReportFailures or Flush. A replaced
    // write never runs and never reports.
    [[nodiscard]] IoResult Write(std::string_view fileName, std::string text, FailureReport onFailure = {});
    // Returns when every write queued so far is on disk or has failed, after reporting the failures.
    void Flush();
    // Runs the reports of the writes that failed since the last call.
    void ReportFailures();

    // Queue
    // The newest bytes handed over for the file while its write is queued or in progress.
    std::optional<std::string> Pending(std::string_view fileName) const;
    // Whether a write of the file is queued or in progress.
    bool Holds(std::string_view fileName) const;
    // Returns when no write of the file is queued or in progress.
    void WaitFor(std::string_view fileName) const;
    struct Counts {
        std::uint64_t handed = 0;   // writes accepted by Write
        std::uint64_t replaced = 0; // of them, replaced by a newer write of the file before their turn
        std::uint64_t written = 0;  // finished on disk, or failed there
    };
    Counts GetCounts() const;

private:
    struct Job {
        std::string fileName;
        std::shared_ptr<const std::string> text;
        FailureReport onFailure;
    };
    struct Failure {
        FailureReport report;
        IoResult result;
    };

    void Run();
    bool Busy(std::string_view fileName) const; // with the lock held

    DataFolder& folder;
    mutable std::mutex lock;
    std::condition_variable work;            // the worker waits for jobs here
    mutable std::condition_variable written; // waiters for a finished write
    std::deque<Job> queue;                   // at most one job per file
    std::optional<Job> inProgress;
    std::vector<Failure> failures;
    Counts counts;
    bool stopping = false;
    std::thread worker; // last: started when the rest is ready, joined first
};

} // namespace engine
