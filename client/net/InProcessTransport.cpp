/*
 * Calls the handler on the caller's thread and turns its reply, or an exception, into a transport
 * response.
 */
#include "client/net/InProcessTransport.h"

#include <exception>

namespace gg {

void InProcessTransport::Send(TransportRequest request, TransportCompletion done) {
    ++requestsSent_;
    TransportResponse response;
    try {
        InProcessReply reply = handler_(request.path, request.sessionTicket, request.body);
        response.status = reply.status;
        response.body = std::move(reply.body);
    } catch (const std::exception& e) {
        response.networkError = std::string("in-process handler failed: ") + e.what();
    } catch (...) {
        response.networkError = "in-process handler failed";
    }
    // Outside the try block, so an exception from the completion is not mistaken for a handler
    // failure and answered twice.
    done(std::move(response));
}

}  // namespace gg
