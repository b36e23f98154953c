// Port mappings on the home router through UPnP Internet Gateway Device
// control, so that peers outside reach this device's game ports.
#pragma once

#include "platform/UpnpLibrary.h"

class XSocket;

// One per process, made at the first GetInstance and deleted by
// ForceDestroy.
class PortMapper
{
public:
    static PortMapper* GetInstance();
    static void ForceDestroy();

    // Where the gateway describes itself: when set, discovery is skipped and
    // that description is read instead (a device that knows its gateway,
    // and the tests' responder on loopback).
    void SetDescriptionURL(const char* url);
    // Opens the UPnP library and finds the gateway (blocking up to
    // kDiscoveryWaitMs); the game id and name label this device's mappings, and
    // `attempts` bounds the refused adds of each mapping.
    void Init(long gameId, const char* userName, int attempts);
    // The device's own address (see XSocket::GetLocalIP).
    bool GetLocalIP(char* output);
    // Into a buffer of 128 bytes.
    bool GetExternIP(char* output);
    // The port mapped (external and internal the same), or 0.
    // Protocol 0 is TCP, 1 UDP. A port that another device holds moves the
    // mapping up to the next free one.
    int AddPortMapping(int protocol, const char* internalIP, int port);
    bool RemovePortMapping(int protocol, int port);

    bool IsInitialised() const { return m_initialised; }
    bool IsGatewayFound() const { return m_gatewayFound; }

    static constexpr int kDiscoveryWaitMs = 2000;

private:
    PortMapper();
    ~PortMapper();
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    // Reads the description at the URL and derives the control URLs.
    void readDescription(const char* url);
    void description(char* output, int capacity) const;

    // The library, opened at the first Init.
    const platform::upnp::Functions* m_upnp = nullptr;
    bool m_initialised = false;
    bool m_gatewayFound = false;
    long m_gameId = 0;
    char* m_userName = nullptr;
    int m_attempts = 0;
    XSocket* m_addressSocket = nullptr;
    UPNPUrls m_urls{};
    IGDdatas m_data{};
    char* m_descriptionURL = nullptr;

    static PortMapper* m_instance;
};
