#!/usr/bin/env python3
"""Forwards TCP connections from 127.0.0.1:LISTEN to 127.0.0.1:TARGET and holds
every chunk back DELAY_MS milliseconds in each direction, as a link with a
round trip of twice that would. Bytes keep their order and are not throttled:
only latency is added. Prints the port it listens on, then serves until killed.

Usage: bench/delay_relay.py TARGET_PORT DELAY_MS [LISTEN_PORT]   (0: a free port)
         [--to HOST] [--ports FIRST-LAST]
  --to HOST            forward to HOST instead of 127.0.0.1
  --ports FIRST-LAST   also forward each port of the range, 127.0.0.1:P to HOST:P
                       (an FTP server's passive data ports, with the server
                       listening on another loopback address such as 127.0.0.2)
"""
import asyncio
import sys
import time


async def pipe(reader, writer, delay):
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass

    sender = asyncio.ensure_future(send())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            queue.put_nowait((time.monotonic() + delay, data))
    except (ConnectionError, OSError):
        pass
    queue.put_nowait((0, None))
    try:
        await sender
    except (ConnectionError, OSError):
        pass
    writer.close()


async def main():
    args = sys.argv[1:]
    host = '127.0.0.1'
    ports = []
    for option in ('--to', '--ports'):
        if option in args:
            at = args.index(option)
            value = args[at + 1]
            del args[at:at + 2]
            if option == '--to':
                host = value
            else:
                first, last = (int(p) for p in value.split('-'))
                ports = list(range(first, last + 1))
    target = int(args[0])
    delay = float(args[1]) / 1000.0
    listen = int(args[2]) if len(args) > 2 else 0

    def handler(port):
        async def handle(client_reader, client_writer):
            try:
                server_reader, server_writer = await asyncio.open_connection(host, port)
            except OSError:
                client_writer.close()
                return
            await asyncio.gather(pipe(client_reader, server_writer, delay),
                                 pipe(server_reader, client_writer, delay))
        return handle

    server = await asyncio.start_server(handler(target), '127.0.0.1', listen)
    others = [await asyncio.start_server(handler(p), '127.0.0.1', p) for p in ports]
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await asyncio.gather(server.serve_forever(), *(o.serve_forever() for o in others))


if __name__ == '__main__':
    asyncio.run(main())
