/*
 * Encodes the message at the first call and hands out the kept bytes afterwards.
 */
#include "game/OutMessage.h"

#include "core/JsonText.h"
#include "wire/TcpFrame.h"

namespace server {

const std::string& OutMessage::frame() const
{
    if (m_strFrame.empty()) m_strFrame = TcpFrame::encodeFrame(JsonText::compact(m_msg));
    return m_strFrame;
}

} // namespace server
