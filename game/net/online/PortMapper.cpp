/*
 * Opens ports on the home router through UPnP. Init loads the library, reads a device description
 * and fills m_urls and m_data, which the calls for the external address and for adding or removing
 * a mapping then share. A null control URL tells those calls that there is nothing to talk to, so
 * they return failure before touching the library. Each mapping carries a label built from the
 * game id and user name, by which a later AddPortMapping recognises it. The local address comes
 * from a separate socket and needs no Init.
 */
#include "PortMapper.h"

#include "XSocket.h"
#include "net/wire/VLApi.h"

#include <cstdlib>
#include <cstring>
#include <string>

PortMapper* PortMapper::m_instance = nullptr;

namespace
{

const char* protocolText(int protocol)
{
    return protocol == 0 ? "TCP" : protocol == 1 ? "UDP" : nullptr;
}

} // namespace

PortMapper* PortMapper::GetInstance()
{
    if (m_instance == nullptr)
        m_instance = new PortMapper();
    return m_instance;
}

void PortMapper::ForceDestroy()
{
    // Frees only this object's memory and makes no request to the router, so mappings must be
    // removed beforehand. Pointers kept from GetInstance dangle afterwards; the next GetInstance
    // builds a fresh object that needs Init again.
    delete m_instance;
    m_instance = nullptr;
}

PortMapper::PortMapper() : m_addressSocket(XSocketFactory::GetXSocket(nullptr, 0, nullptr)) {}

PortMapper::~PortMapper()
{
    // The URLs are filled only through the library, so without it there is nothing to free.
    if (m_upnp != nullptr)
        m_upnp->FreeUPNPUrls(&m_urls);
    VL_API_FREE(m_userName);
    VL_API_FREE(m_descriptionURL);
    delete m_addressSocket;
}

void PortMapper::SetDescriptionURL(const char* url)
{
    VL_API_FREE(m_descriptionURL);
    m_descriptionURL = url != nullptr && url[0] != '\0' ? VL_API_STRNEW(url) : nullptr;
}

void PortMapper::readDescription(const char* url)
{
    int size = 0;
    int status = 0;
    char* text = static_cast<char*>(m_upnp->miniwget(url, &size, 0, &status));
    if (text == nullptr)
    {
        VL_DEBUG_OUT("TB : no gateway description at %s\n", url);
        return;
    }
    // The parsed data must be in m_data before GetUPNPUrls, which combines it with the
    // description's own address into full control URLs. The text is the library's malloc block,
    // hence free and not delete.
    m_upnp->parserootdesc(text, size, &m_data);
    std::free(text);
    m_upnp->GetUPNPUrls(&m_urls, &m_data, url, 0);
}

void PortMapper::Init(long gameId, const char* userName, int attempts)
{
    // The label parts and the attempt limit are replaced at every call, while the search below
    // runs again only until a gateway has been found.
    m_gameId = gameId;
    VL_API_FREE(m_userName);
    m_userName = userName != nullptr ? VL_API_STRNEW(userName) : nullptr;
    m_attempts = attempts;
    if (m_upnp == nullptr)
    {
        std::string error;
        m_upnp = platform::upnp::functions(error);
        if (m_upnp == nullptr)
            VL_DEBUG_OUT("TB : no port mapping: %s\n", error.c_str());
    }
    if (!m_gatewayFound && m_upnp != nullptr)
    {
        VL_DEBUG_OUT("TB : init_upnp()\n");
        // An earlier Init may have read a description without finding a gateway; its URLs are
        // released before the structures are cleared, or they would leak.
        m_upnp->FreeUPNPUrls(&m_urls);
        std::memset(&m_urls, 0, sizeof(m_urls));
        std::memset(&m_data, 0, sizeof(m_data));
        if (m_descriptionURL != nullptr)
        {
            readDescription(m_descriptionURL);
            m_gatewayFound = m_urls.controlURL != nullptr && m_urls.controlURL[0] != '\0';
        }
        else
        {
            int error = 0;
            UPNPDev* devices =
                m_upnp->upnpDiscover(kDiscoveryWaitMs, nullptr, nullptr, 0, 0, 2, &error);
            if (devices != nullptr)
            {
                // The first device is the fallback when none names itself a gateway. Its
                // description is still read, but m_gatewayFound stays false, so another Init
                // searches again.
                UPNPDev* chosen = devices;
                for (UPNPDev* device = devices; device != nullptr; device = device->pNext)
                    if (device->st != nullptr && std::strstr(device->st, "InternetGatewayDevice"))
                    {
                        chosen = device;
                        m_gatewayFound = true;
                        break;
                    }
                VL_DEBUG_OUT("UPnP device :\n desc: %s\n st: %s\n", chosen->descURL, chosen->st);
                readDescription(chosen->descURL);
                // The chosen device points into this list, so the list is freed only after its
                // description has been read.
                m_upnp->freeUPNPDevlist(devices);
            }
        }
    }
    m_initialised = true;
}

bool PortMapper::GetLocalIP(char* output)
{
    return m_addressSocket != nullptr && m_addressSocket->GetLocalIP(output);
}

bool PortMapper::GetExternIP(char* output)
{
    if (m_urls.controlURL == nullptr)
    {
        VL_DEBUG_OUT("TB : GetExternIP the init was not done !\n");
        return false;
    }
    // The library writes at most 16 bytes; the buffer is the caller's 128.
    output[0] = '\0';
    // A successful reply can still carry an empty address, which counts as failure; clearing the
    // buffer first makes that test reliable.
    if (m_upnp->UPNP_GetExternalIPAddress(m_urls.controlURL, m_data.first.servicetype, output) ==
            0 &&
        output[0] != '\0')
        return true;
    VL_DEBUG_OUT("GetExternalIPAddress() failed\n");
    return false;
}

void PortMapper::description(char* output, int capacity) const
{
    char name[64] = {};
    // At most 63 characters of the name are used; the zeroed array supplies the terminator.
    if (m_userName != nullptr)
        VL_API_STRNCPY(name, m_userName, 63);
    VL_API_SPRINTF(output, capacity, "%s-%d-%s", "QX-Varlink", static_cast<int>(m_gameId), name);
}

int PortMapper::AddPortMapping(int protocol, const char* internalIP, int port)
{
    const char* proto = protocolText(protocol);
    if (proto == nullptr)
        return 0;
    if (m_urls.controlURL == nullptr)
    {
        VL_DEBUG_OUT("TB : AddPortMapping the init was not done !\n");
        return 0;
    }
    char own[128];
    description(own, sizeof(own));
    char portText[16];
    int tries = 0;
    while (true)
    {
        VL_API_SPRINTF(portText, sizeof(portText), "%d", port);
        // Tested before each query, so a limit of 0 gives up at once and the search never passes
        // the last valid port, 65535.
        if (tries >= m_attempts || port > 65535)
        {
            VL_DEBUG_OUT("AddPortMapping(%s, %s, %s) failed\n", portText, portText, internalIP);
            return 0;
        }
        char client[64] = {};
        char clientPort[8] = {};
        char existing[80] = {};
        char enabled[8] = {};
        char lease[16] = {};
        if (m_upnp->UPNP_GetSpecificPortMappingEntry(
                m_urls.controlURL, m_data.first.servicetype, portText, proto, nullptr, client,
                clientPort, existing, enabled, lease) == UPNPCOMMAND_SUCCESS)
        {
            VL_DEBUG_OUT("AddPortMapping already mapped [%s:%s] => [router:%s]\n", client,
                         clientPort, portText);
            // A mapping with this device's own label is reused without another add. A foreign one
            // moves the search up without using an attempt: with 5000 and 5001 held by others and
            // 5002 free, 5002 is tried first with all attempts left.
            if (std::strcmp(existing, own) == 0)
                break;
            ++port;
            continue;
        }
        // Only real adds count. A refused add repeats the same port, so with a limit of 3 the
        // third refusal ends in 0.
        ++tries;
        if (m_upnp->UPNP_AddPortMapping(m_urls.controlURL, m_data.first.servicetype, portText,
                                        portText, internalIP, own, proto, nullptr,
                                        "0") == UPNPCOMMAND_SUCCESS)
            break;
    }
    VL_DEBUG_OUT("AddPortMapping [%s:%s] => [router:%s %s]\n", internalIP, portText, portText,
                 proto);
    return port;
}

bool PortMapper::RemovePortMapping(int protocol, int port)
{
    const char* proto = protocolText(protocol);
    if (proto == nullptr)
        return false;
    if (m_urls.controlURL == nullptr)
    {
        VL_DEBUG_OUT("TB : RemovePortMapping the init was not done !\n");
        return false;
    }
    char portText[16];
    VL_API_SPRINTF(portText, sizeof(portText), "%d", port);
    m_upnp->UPNP_DeletePortMapping(m_urls.controlURL, m_data.first.servicetype, portText, proto,
                                   nullptr);
    return true;
}
