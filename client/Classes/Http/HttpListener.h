#pragma once

#include <vector>

// Receives the bytes of a finished download, under the id HttpFileDownload gave it.
class HttpListener {
public:
    virtual ~HttpListener() = default;
    virtual void onHttpDownloaded(int id, std::vector<char>* data) = 0;
};
