// Downloads files into memory for listeners (voice messages, avatars). One per process.
#pragma once

#include "Http/HttpListener.h"

#include "engine/scene/Node.h"

#include <map>
#include <string>

class HttpFileDownload : public engine::Node {
public:
    static HttpFileDownload* getInstance();

    // Starts a GET of url; listener gets the bytes under the returned id. A failed download
    // tells nobody.
    int download(const std::string& url, HttpListener* listener);
    // Forgets the listener of a pending download; its answer is then dropped.
    void removeLisener(int id);

private:
    HttpFileDownload() = default;
    void onDownloaded(int id, bool bSucceeded, std::vector<char>* pData);

    std::map<int, HttpListener*> m_mapListeners;
    int m_nNextId = 0;
};
