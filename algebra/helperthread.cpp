/*
 * Runs work on a second thread, either on a lasting worker or on one started for the call. start()
 * hands a job to loop() under the mutex through m_job and m_busy, and wait() sleeps until m_busy
 * falls, then rethrows the job's exception. Each start() needs the previous job finished, since
 * loop() clears m_busy without looking for a newer job.
 */
#include "helperthread.h"

#include <flint/flint.h>

namespace kelvo {

HelperThread::HelperThread() : m_thread([this] { loop(); }) {}

HelperThread::~HelperThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void HelperThread::start(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_error = nullptr;
        m_busy = true;
    }
    m_wake.notify_one();
}

void HelperThread::wait()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy; });
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void HelperThread::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_busy; });
        // Stop is tested before the job, so a job not yet picked up is dropped; one already
        // running is finished before the destructor's join returns.
        if (m_stop)
            return;
        auto job = std::move(m_job);
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_busy = false;
        // The lock stays held until the next m_wake.wait, so job and its captures are destroyed
        // before wait() can return.
        m_done.notify_all();
    }
}

void InHalves(long count, const std::function<void(long)>& job)
{
    // With count 5, half is 2: the caller runs 0 and 1, the second thread 2, 3 and 4.
    const long half = count / 2;
    std::exception_ptr error;
    std::thread second([&] {
        try {
            for (long k = half; k < count; ++k)
                job(k);
        } catch (...) {
            error = std::current_exception();
        }
        flint_cleanup(); // the thread's own caches
    });
    try {
        for (long k = 0; k < half; ++k)
            job(k);
    } catch (...) {
        // Join before leaving: destroying a joinable std::thread terminates the program. The
        // caller's exception wins over one from the second thread.
        second.join();
        throw;
    }
    second.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace kelvo
