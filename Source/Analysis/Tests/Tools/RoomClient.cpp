// The room and preamp of the end-to-end run as a JACK client "room": reads the monitors from
// loopback:capture_1 and loopback:capture_2 (it connects them itself), sums them through
// RoomFilter and offers the result as its port "room:mic", the microphone that the application
// records. The server comes from the environment (JACK_DEFAULT_SERVER); no server is started.
// Prints "ready" once the ports are connected, runs until SIGTERM or SIGINT and exits 0; any
// failure is printed and exits 1.
#include "RoomFilter.h"

#include <jack/jack.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <pthread.h>

namespace
{
struct Room
{
    jack_port_t* left = nullptr;
    jack_port_t* right = nullptr;
    jack_port_t* mic = nullptr;
    std::unique_ptr<Orn::Test::RoomFilter> filter;
};

int Process(jack_nframes_t frames, void* arg)
{
    auto& room = *static_cast<Room*>(arg);
    const auto* left = static_cast<const float*>(jack_port_get_buffer(room.left, frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(room.right, frames));
    auto* mic = static_cast<float*>(jack_port_get_buffer(room.mic, frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
        mic[i] = room.filter->Process(left[i], right[i]);
    return 0;
}

int Fail(jack_client_t* client, const char* what)
{
    std::fprintf(stderr, "room: %s\n", what);
    if (client != nullptr)
        jack_client_close(client);
    return 1;
}
} // namespace

int main()
{
    // The signals are waited for below; blocked before libjack starts its threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    jack_status_t status{};
    auto* client = jack_client_open("room", static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client == nullptr)
        return Fail(nullptr, "no JACK server, or the name \"room\" is taken");

    Room room;
    room.filter = std::make_unique<Orn::Test::RoomFilter>(static_cast<double>(jack_get_sample_rate(client)));
    room.left = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    room.right = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    room.mic = jack_port_register(client, "mic", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (room.left == nullptr || room.right == nullptr || room.mic == nullptr)
        return Fail(client, "cannot register the ports");
    if (jack_set_process_callback(client, Process, &room) != 0 || jack_activate(client) != 0)
        return Fail(client, "cannot activate the client");
    if (jack_connect(client, "loopback:capture_1", "room:in_1") != 0
        || jack_connect(client, "loopback:capture_2", "room:in_2") != 0)
        return Fail(client, "cannot connect loopback:capture_1 and loopback:capture_2");

    std::printf("ready\n");
    std::fflush(stdout);

    int signal = 0;
    sigwait(&signals, &signal);
    jack_deactivate(client);
    jack_client_close(client);
    return 0;
}
