#include "engine/platform/SaveWriter.h"

#include <algorithm>
#include <utility>

namespace engine {

SaveWriter::SaveWriter(DataFolder& folder) : folder(folder) {
    folder.writer = this;
    worker = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    Flush();
    {
        const std::scoped_lock guard(lock);
        stopping = true;
    }
    work.notify_one();
    worker.join();
    folder.writer = nullptr;
}

IoResult SaveWriter::Write(std::string_view fileName, std::string text, FailureReport onFailure) {
    if (IoResult name = folder.CheckName(fileName); !name) return name;
    auto bytes = std::make_shared<const std::string>(std::move(text));
    folder.Changed(fileName);
    {
        const std::scoped_lock guard(lock);
        ++counts.handed;
        const auto queued = std::find_if(queue.begin(), queue.end(),
                                         [&](const Job& job) { return job.fileName == fileName; });
        if (queued != queue.end()) {
            queued->text = std::move(bytes);
            queued->onFailure = std::move(onFailure);
            ++counts.replaced;
            return {};
        }
        queue.push_back({std::string(fileName), std::move(bytes), std::move(onFailure)});
    }
    work.notify_one();
    return {};
}

void SaveWriter::Flush() {
    {
        std::unique_lock guard(lock);
        written.wait(guard, [this] { return queue.empty() && !inProgress; });
    }
    ReportFailures();
}

void SaveWriter::ReportFailures() {
    std::vector<Failure> failed;
    {
        const std::scoped_lock guard(lock);
        failed.swap(failures);
    }
    for (const Failure& failure : failed)
        if (failure.report) failure.report(failure.result);
}

std::optional<std::string> SaveWriter::Pending(std::string_view fileName) const {
    const std::scoped_lock guard(lock);
    // A queued write is newer than the one in progress.
    for (const Job& job : queue)
        if (job.fileName == fileName) return *job.text;
    if (inProgress && inProgress->fileName == fileName) return *inProgress->text;
    return std::nullopt;
}

bool SaveWriter::Holds(std::string_view fileName) const {
    const std::scoped_lock guard(lock);
    return Busy(fileName);
}

void SaveWriter::WaitFor(std::string_view fileName) const {
    std::unique_lock guard(lock);
    written.wait(guard, [&] { return !Busy(fileName); });
}

SaveWriter::Counts SaveWriter::GetCounts() const {
    const std::scoped_lock guard(lock);
    return counts;
}

bool SaveWriter::Busy(std::string_view fileName) const {
    if (inProgress && inProgress->fileName == fileName) return true;
    return std::any_of(queue.begin(), queue.end(), [&](const Job& job) { return job.fileName == fileName; });
}

void SaveWriter::Run() {
    std::unique_lock guard(lock);
    for (;;) {
        work.wait(guard, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return; // stopping, and nothing left to write
        inProgress = std::move(queue.front());
        queue.pop_front();
        // The job's bytes are shared and never changed, so the write reads them without the lock.
        const std::string_view name = inProgress->fileName;
        const std::shared_ptr<const std::string> text = inProgress->text;
        guard.unlock();
        IoResult result = folder.WriteChecked(name, *text);
        guard.lock();
        if (!result) failures.push_back({std::move(inProgress->onFailure), std::move(result)});
        inProgress.reset();
        ++counts.written;
        written.notify_all();
    }
}

} // namespace engine
