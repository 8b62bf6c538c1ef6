"""One JACK client of the test process that lists ports and connections for the whole life of a
server, in place of a jack_lsp run for each question.

Why not jack_lsp: libjack keeps one table of the other clients' semaphores for all JACK clients
of a process, filled and emptied by each client's notification thread on its own. When a
short-lived client (each jack_lsp) closes and a process that already has a client opens its
next one, the new client can be given the closed one's number while the first client's thread
has not yet handled the removal; the new client then takes the closed client's semaphore as its
own ("Already connected"), waits on it for ever, and the whole graph behind it stops ("client =
Melvora-01 was not finished, state = Triggered" in jackd's log; the program's output thread was
seen waiting on ".../jack_sem.0_SERVER_lsp (deleted)"). The program opens two clients, one for
each direction, and so do the tests' peers; so no client may come and go while they open.

The observer is never activated: it takes no part in the graph.
"""

import ctypes

JACK_NO_START_SERVER = 0x01
JACK_USE_EXACT_NAME = 0x02
JACK_SERVER_NAME = 0x04  # the server's name follows as the next argument


class _Jack:
    """The few libjack functions used, loaded once (the same library the peers use)."""

    def __init__(self):
        lib = ctypes.CDLL("libjack.so.0")
        lib.jack_client_open.restype = ctypes.c_void_p
        lib.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int), ctypes.c_char_p]
        lib.jack_client_close.argtypes = [ctypes.c_void_p]
        lib.jack_get_ports.restype = ctypes.POINTER(ctypes.c_char_p)
        lib.jack_get_ports.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                       ctypes.c_ulong]
        lib.jack_port_by_name.restype = ctypes.c_void_p
        lib.jack_port_by_name.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        lib.jack_port_get_all_connections.restype = ctypes.POINTER(ctypes.c_char_p)
        lib.jack_port_get_all_connections.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        lib.jack_free.argtypes = [ctypes.c_void_p]
        self.lib = lib

    def names(self, array):
        """A NULL-terminated array of names from libjack as a list, freed."""
        if not array:
            return []
        found, i = [], 0
        while array[i] is not None:
            found.append(array[i].decode())
            i += 1
        self.lib.jack_free(array)
        return found


_jack = None


class Observer:
    """An inactive client of the named server."""

    def __init__(self, server_name, name="Beobachter"):
        global _jack
        _jack = _jack or _Jack()
        status = ctypes.c_int(0)
        self.client = _jack.lib.jack_client_open(
            name.encode(), JACK_NO_START_SERVER | JACK_USE_EXACT_NAME | JACK_SERVER_NAME,
            ctypes.byref(status), server_name.encode())
        if not self.client:
            raise RuntimeError(f"the observer could not open a JACK client (status "
                               f"{status.value:#x})")

    def ports(self):
        return _jack.names(_jack.lib.jack_get_ports(self.client, None, None, 0))

    def connections(self, port_name):
        port = _jack.lib.jack_port_by_name(self.client, port_name.encode())
        if not port:
            return []
        return _jack.names(_jack.lib.jack_port_get_all_connections(self.client, port))

    def close(self):
        if self.client:
            _jack.lib.jack_client_close(self.client)
            self.client = None
