// Downloads files into memory for listeners (voice messages, avatars). One per process. What a
// download may fetch and how much follows FetchPolicy.
#pragma once

#include "Http/FetchPolicy.h"
#include "Http/HttpListener.h"

#include "engine/scene/Node.h"

#include <map>
#include <string>

class HttpFileDownload : public engine::Node {
public:
    static HttpFileDownload* getInstance();

    // Starts a GET of url; listener gets the bytes under the returned id, or null bytes when
    // the download failed, was too large or of the wrong type. A URL the policy refuses starts
    // nothing and gives -1.
    int download(const std::string& url, HttpListener* listener, FetchPolicy::Kind eKind);
    // Forgets the listener of a pending download; its answer is then dropped.
    void removeLisener(int id);

private:
    HttpFileDownload() = default;
    void onDownloaded(int id, std::vector<char>* pData);

    std::map<int, HttpListener*> m_mapListeners;
    int m_nNextId = 0;
};
