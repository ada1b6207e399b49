#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace kelvo {

// One long-lived worker: starting a thread per call costs more than a small
// adjugate and makes timings erratic.
class HelperThread
{
public:
    HelperThread();
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    void start(std::function<void()> job);
    // Waits for the job; rethrows what it threw.
    void wait();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_job;
    std::exception_ptr m_error;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Runs job(0..count−1), half of them on a second thread started for the
// call: for work long enough to pay for the thread.
void InHalves(long count, const std::function<void(long)>& job);

} // namespace kelvo
