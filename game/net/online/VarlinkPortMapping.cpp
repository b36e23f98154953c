// The online client's port mappings on the gateway and its ping socket.
#include "PortMapper.h"
#include "Varlink.h"
#include "XSocket.h"
#include "net/wire/VLApi.h"

// Works out the device's addresses, then has three ports mapped in turn: TCP, UDP and the ping
// port. m_lastErrorCode is -1 during the work, 0 on success, and 501, 502 or 503 for no gateway,
// no public address or no mapping. A mapping that fails takes back those made before it, so
// m_mappingsHeld becomes true only when all three exist.
void Varlink::mpSendUPnPPortMapping()
{
    m_lastErrorCode = -1;
    PortMapper* mapper = PortMapper::GetInstance();
    char localIP[128] = {};
    if (m_localIPOverride != nullptr)
        VL_API_STRNCPY(localIP, m_localIPOverride, sizeof(localIP) - 1);
    else
        mapper->GetLocalIP(localIP);
    m_localAddress->setIP(localIP);
    m_pingAddress->setIP(localIP);
    auto openPingSocket = [this]()
    {
        // Drops the socket of an earlier run, so calling this method again does not leak it;
        // deleting null is harmless on the first run.
        delete m_pingSocket;
        m_pingSocket = XSocketFactory::GetXSocket(nullptr, 0, nullptr);
        m_pingSocket->CreateUdpSocket();
        m_pingSocket->Bind(m_pingAddress->getIP(),
                           static_cast<unsigned short>(m_pingAddress->getPort()));
    };
    if (!m_localAddress->IsPrivateAddress())
    {
        // Reachable as it is: no router in between to ask.
        m_externalAddress->setIP(localIP);
        m_externalAddress->setPort(m_localAddress->getPort());
        m_localAddress->setUdpPort(m_localAddress->getPort());
        m_externalAddress->setUdpPort(m_localAddress->getPort());
        m_pingAddress->setUdpPort(m_pingAddress->getPort());
        openPingSocket();
        // Nothing was asked of a router, so removeMappings() must not try to take anything back.
        m_mappingsHeld = false;
        m_lastErrorCode = 0;
        return;
    }
    mapper->SetDescriptionURL(m_gatewayURL);
    mapper->Init(m_gameId, m_userName, m_mappingAttempts);
    // The menu says only that the service is not available: the log says
    // why online play stopped here and what a home network needs.
    if (!mapper->IsGatewayFound())
    {
        VL_DEBUG_OUT("Online play: this device's address %s is private and no UPnP router "
                     "answered (error 501); online play needs a router with UPnP turned on, "
                     "or addresses outside 10/8, 172.16/12 and 192.168/16\n",
                     localIP);
        m_lastErrorCode = 501;
        return;
    }
    char externalIP[128] = {};
    if (!mapper->GetExternIP(externalIP))
    {
        VL_DEBUG_OUT("Online play: the UPnP router did not give its public address (error 502)\n");
        m_lastErrorCode = 502;
        return;
    }
    m_externalAddress->setIP(externalIP);
    auto noMapping = [this]()
    {
        VL_DEBUG_OUT("Online play: the UPnP router mapped no port for the game (error 503)\n");
        m_lastErrorCode = 503;
    };
    const int tcp = mapper->AddPortMapping(0, localIP, m_localAddress->getPort());
    if (tcp == 0)
    {
        noMapping();
        return;
    }
    // The port that the mapper returns is used from here on, on both addresses, not the one asked
    // for.
    m_localAddress->setPort(tcp);
    m_externalAddress->setPort(tcp);
    const int udp = mapper->AddPortMapping(1, localIP, m_localAddress->getUdpPort());
    if (udp == 0)
    {
        mapper->RemovePortMapping(0, tcp);
        noMapping();
        return;
    }
    m_localAddress->setUdpPort(udp);
    m_externalAddress->setUdpPort(udp);
    const int ping = mapper->AddPortMapping(1, m_pingAddress->getIP(), m_pingAddress->getPort());
    if (ping == 0)
    {
        mapper->RemovePortMapping(0, tcp);
        mapper->RemovePortMapping(1, udp);
        noMapping();
        return;
    }
    m_pingAddress->setPort(ping);
    m_pingAddress->setUdpPort(ping);
    // Opened only now, because the socket binds to the port that the mapping has just stored in
    // m_pingAddress.
    openPingSocket();
    m_mappingsHeld = true;
    m_lastErrorCode = 0;
}

// Takes back the three mappings by the ports stored when they were made: m_externalAddress holds
// the TCP and UDP ports, m_pingAddress the ping port.
void Varlink::removeMappings()
{
    if (m_mappingsHeld)
    {
        PortMapper* mapper = PortMapper::GetInstance();
        mapper->RemovePortMapping(0, m_externalAddress->getPort());
        mapper->RemovePortMapping(1, m_externalAddress->getUdpPort());
        mapper->RemovePortMapping(1, m_pingAddress->getUdpPort());
        m_mappingsHeld = false;
    }
    // Comes last, since the removals above still use the mapper instance, and runs even when no
    // mapping was held.
    PortMapper::ForceDestroy();
}
