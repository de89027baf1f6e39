#include "desktop/polite_stop.h"

#include <SDL.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace tunas::desktop {

namespace {

std::atomic<bool> g_asked{false};
sem_t g_signalled;

// Async-signal-safe: a flag and a semaphore post. A second signal ends the process at once.
void on_signal(int signal) {
    if (g_asked.exchange(true)) _exit(128 + signal);
    sem_post(&g_signalled);
}

void watch() {
    while (sem_wait(&g_signalled) != 0) {
    }
    std::this_thread::sleep_for(kStopGrace);
    _exit(0);  // the loop did not get out in time; nothing is kept that this would lose
}

}  // namespace

void install_polite_stop() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sem_init(&g_signalled, 0, 0);
    struct sigaction a {};
    a.sa_handler = on_signal;
    sigemptyset(&a.sa_mask);
    sigaction(SIGTERM, &a, nullptr);
    sigaction(SIGINT, &a, nullptr);
    std::thread(watch).detach();
}

bool stop_asked() {
    return g_asked.load();
}

}  // namespace tunas::desktop
