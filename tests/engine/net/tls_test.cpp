// An https server on 127.0.0.1 with a certificate made on the spot and signed by itself: the client
// must refuse it, because certificate checks are never switched off.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "engine/net/http.h"

namespace {

// Runs one thread that takes connections in turn: poll, accept, handshake, one read, one fixed
// answer, close. The two counters tell a test how far a client got, first the connection, then a
// request read through TLS.
class SelfSignedServer {
public:
  SelfSignedServer() {
    // Keeps loopback traffic away from a proxy set in the environment, for clients that honour
    // these variables in either spelling. The final 1 overwrites values already there.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) throw std::runtime_error("key or certificate");
    // X.509 versions are stored from zero, so 2 means version 3.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from an hour ago to an hour ahead, so the dates give a client no ground for refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, and the key that signs is the one certified: that
    // makes it self-signed. Signing comes last because the signature covers the fields set above.
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate(context_, cert_) != 1 || SSL_CTX_use_PrivateKey(context_, key_) != 1)
      throw std::runtime_error("TLS context");

    if (pipe(wake_) != 0) throw std::runtime_error("pipe");
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_fd_, 4) != 0)
      throw std::runtime_error("bind or listen");
    // The bind asked for port 0, so the kernel chose a free one; it has to be read back for url().
    socklen_t length = sizeof address;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, once the sockets, pipe and context that run() uses are ready.
    thread_ = std::thread([this] { run(); });
  }

  // The byte ends the poll in run(). The join must come before the closes and frees, because the
  // thread uses those descriptors and the context until it returns.
  ~SelfSignedServer() {
    const char byte = 1;
    [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
    thread_.join();
    close(listen_fd_);
    close(wake_[0]);
    close(wake_[1]);
    SSL_CTX_free(context_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_.load(); }
  int requests_served() const { return served_.load(); }

private:
  void run() {
    for (;;) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      // Looked at before the listener, so a stop wins over a connection that is still waiting.
      if (fds[1].revents) return;
      const int fd = accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      // A client that stops halfway must not keep the test from ending.
      timeval timeout{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, fd);
      // Gives 1 only for a completed handshake; a client that rejects the certificate leaves
      // served_ untouched.
      if (SSL_accept(ssl) == 1) {
        char buffer[2048];
        if (SSL_read(ssl, buffer, sizeof buffer) > 0) {
          const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
          SSL_write(ssl, answer, sizeof answer - 1);
          ++served_;
        }
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(fd);
    }
  }

  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* context_ = nullptr;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  // Atomic because the server thread writes the counters while the test thread reads them.
  std::atomic<int> connections_{0};
  std::atomic<int> served_{0};
  std::thread thread_;
};

TEST(HttpTls, AServerWithASelfSignedCertificateIsRefused) {
  SelfSignedServer server;
  engine::HttpLimits limits;
  limits.total_timeout_ms = 20000;
  engine::HttpClient client(limits);
  auto request = client.get_text(server.url("/text"));
  // At least 1 ms per round makes 20000 rounds last 20 s or more, in line with the request's own
  // limit, and a request that hangs still ends the loop.
  for (int frame = 0; frame < 20000 && !request->is_done(); ++frame) {
    client.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(request->is_done());
  EXPECT_EQ(request->outcome(), engine::HttpOutcome::NetworkError);
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
  EXPECT_TRUE(request->text().empty());
  // Together the two counts show that the failure came between connecting and sending, not from a
  // server that could not be reached.
  EXPECT_EQ(server.connections(), 1) << "the handshake was tried";
  EXPECT_EQ(server.requests_served(), 0) << "no request went over the unverified connection";
}

} // namespace
