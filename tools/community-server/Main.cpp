// orvanta-community-server [--port N] [--data DIR] [--cert FILE --key FILE]
//                          [--account EMAIL:PASSWORD]... [--control]
//
// Plays the program's outside services on 127.0.0.1: the online photo
// service (README.md), the update endpoint, the first-run notice and a
// sample print company for print ordering. Port 0
// (the default) takes a free port. With a certificate and its key it speaks
// https. --account creates or resets an account with the default photo
// sizes; --control adds the routes tests drive the service with. The first
// line printed is "Listening on http(s)://127.0.0.1:<port>"; then one line
// per request. SIGTERM or SIGINT stops the server cleanly.

#include "CommunityServer.h"
#include "FirstRunService.h"
#include "PhotoService.h"
#include "PhotoStore.h"
#include "PrintShop.h"
#include "ServiceControl.h"
#include "ServiceFaults.h"
#include "ServiceLaunch.h"
#include "UpdateService.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    int port = 0;
    std::string dataDirectory = ".";
    std::string certificateFile;
    std::string keyFile;
    std::vector<std::string> accounts; // "email:password"
    bool control = false;
};

bool ParsePort(const std::string& text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--control") {
            options.control = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            if (!ParsePort(value, options.port)) {
                return false;
            }
        } else if (arg == "--data") {
            options.dataDirectory = value;
        } else if (arg == "--cert") {
            options.certificateFile = value;
        } else if (arg == "--key") {
            options.keyFile = value;
        } else if (arg == "--account" && value.find(':') != std::string::npos) {
            options.accounts.push_back(value);
        } else {
            return false;
        }
    }
    return options.certificateFile.empty() == options.keyFile.empty();
}

void AddAccounts(community::PhotoStore& store, const std::vector<std::string>& accounts) {
    for (const std::string& text : accounts) {
        const std::size_t colon = text.find(':');
        community::AccountSetup setup;
        setup.email = text.substr(0, colon);
        setup.password = text.substr(colon + 1);
        setup.sizes = *community::ParsePhotoSizes("Large:1024,Thumbnail:160");
        store.SetAccount(setup);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " [--port N] [--data DIR] [--cert FILE --key FILE]"
                     " [--account EMAIL:PASSWORD]... [--control]\n";
        return 2;
    }

    // The signals are taken by one thread that stops the server; every other
    // thread (the server's workers included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::shared_ptr<community::PhotoStore> store;
    try {
        store = std::make_shared<community::PhotoStore>(options.dataDirectory);
        AddAccounts(*store, options.accounts);
    } catch (const community::DatabaseError& e) {
        std::cerr << "cannot open the service's data: " << e.what() << "\n";
        return 1;
    }
    auto faults = std::make_shared<community::ServiceFaults>();

    community::CommunityServer server(std::cout, options.certificateFile, options.keyFile);
    if (!server.IsValid()) {
        std::cerr << "cannot use the certificate " << options.certificateFile << "\n";
        return 1;
    }
    server.AddService(std::make_unique<community::UpdateService>(options.dataDirectory));
    server.AddService(std::make_unique<community::FirstRunService>());
    server.AddService(std::make_unique<community::PhotoService>(store, faults));
    server.AddService(std::make_unique<community::PrintShop>(options.dataDirectory, faults));
    if (options.control) {
        server.AddService(std::make_unique<community::ServiceControl>(store, faults));
    }
    if (server.Bind(options.port) < 0) {
        std::cerr << "cannot listen on " << community::kLoopback << ":" << options.port << "\n";
        return 1;
    }
    std::cout << community::kListeningOn << server.BaseUrl() << std::endl;

    // A signal that comes before the server listens must still stop it, so
    // the stopper keeps asking until Run() has returned.
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        while (!finished) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool ran = server.Run();
    finished = true;
    pthread_kill(stopper.native_handle(), SIGTERM); // wakes a stopper still waiting
    stopper.join();
    return ran ? 0 : 1;
}
