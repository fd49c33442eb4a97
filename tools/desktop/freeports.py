"""Free TCP ports for a test's own server, below the kernel's range of ephemeral ports: a port
handed out by bind(0) and closed again can go to any program's next outgoing connection before
the server binds it, a port below that range cannot."""
import random
import socket
import sys


def free_ports(count):
    with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
        first_ephemeral = int(ports.read().split()[0])
    while True:
        base = random.randrange(10000, first_ephemeral - count)
        socks = []
        try:
            for port in range(base, base + count):
                sock = socket.socket()
                socks.append(sock)
                sock.bind(("", port))  # every address, as the server binds
            return list(range(base, base + count))
        except OSError:
            continue
        finally:
            for sock in socks:
                sock.close()


if __name__ == "__main__":
    print(*free_ports(int(sys.argv[1]) if len(sys.argv) > 1 else 1))
