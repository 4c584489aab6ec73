#!/usr/bin/env python3
"""Two gemguard-server processes on one PostgreSQL behind Debian's nginx.

A ticket made by one process works on the other, 50 concurrent copies of one reward claim
spread over both grant it once, and the leaderboard reads the same from each.

    multi_server_test.py SERVER_BINARY        (GG_TEST_PG_URL names the database)

Exit status 77 (skipped) without GG_TEST_PG_URL or nginx, unless CI=true.
"""
import concurrent.futures
import json
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77


def skip_or_fail(reason):
    if os.environ.get("CI") == "true":
        print("multi-server: " + reason, file=sys.stderr)
        sys.exit(1)
    print("multi-server: skipped: " + reason)
    sys.exit(SKIP)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(port, path, body=None, ticket=None):
    """POST (or GET without a body); gives (status, parsed JSON or text)."""
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data)
    if data is not None:
        request.add_header("Content-Type", "application/json")
    if ticket:
        request.add_header("Authorization", "Bearer " + ticket)
    try:
        with urllib.request.urlopen(request, timeout=20) as reply:
            status, text = reply.status, reply.read().decode()
    except urllib.error.HTTPError as error:
        status, text = error.code, error.read().decode()
    try:
        return status, json.loads(text)
    except ValueError:
        return status, text


class Processes:
    def __init__(self):
        self.children = []

    def start_server(self, binary, db, config, content):
        child = subprocess.Popen(
            [binary, "--db", db, "--port", "0", "--config", config, "--web", "/nonexistent",
             "--data", os.path.dirname(config), "--content", content,
             # No address-space cap on the replay workers: the sanitizer build's battle-sim
             # reserves terabytes of shadow memory up front.
             "--verifier-memory", "0"],
            stdout=subprocess.PIPE, text=True)
        self.children.append(child)
        line = child.stdout.readline()
        if "listening on http://127.0.0.1:" not in line:
            raise RuntimeError("the server did not start: " + line)
        return int(line.split("127.0.0.1:")[1].split()[0])

    def start_nginx(self, folder, ports):
        port = free_port()
        upstream = "".join(f"    server 127.0.0.1:{p};\n" for p in ports)
        conf = os.path.join(folder, "nginx.conf")
        with open(conf, "w") as out:
            out.write(f"""worker_processes 2;
daemon off;
pid {folder}/nginx.pid;
error_log {folder}/error.log;
events {{ worker_connections 1024; }}
http {{
  access_log off;
  client_body_temp_path {folder}/body;
  proxy_temp_path {folder}/proxy;
  upstream gemguard {{
{upstream}    keepalive 32;
  }}
  server {{
    listen 127.0.0.1:{port};
    location / {{
      proxy_pass http://gemguard;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
    }}
  }}
}}
""")
        child = subprocess.Popen(["nginx", "-c", conf, "-p", folder + "/"])
        self.children.append(child)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return port
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("nginx did not start")

    def stop(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def login(port, custom_id):
    status, body = call(port, "/api/login/custom", {"customId": custom_id, "createAccount": True})
    check(status == 200, f"login {custom_id}: {status} {body}")
    return body["sessionTicket"]


def served(port, route):
    """Requests of a route this process answered, from its /metrics."""
    _, text = call(port, "/metrics")
    total = 0
    for line in str(text).splitlines():
        if line.startswith(f'gg_http_requests_total{{route="{route}"'):
            total += int(line.rsplit(" ", 1)[1])
    return total


def run(binary, url, folder):
    schema = "t_" + secrets.token_hex(4)
    subprocess.run(["psql", "-q", url, "-c", f"CREATE SCHEMA {schema}"], check=True)
    separator = "&" if "?" in url else "?"
    db = url + separator + "options=-csearch_path%3D" + schema
    config = os.path.join(folder, "server.json")
    with open(config, "w") as out:
        json.dump({"identityKey": "multi-identity-key-0123456789",
                   "storeKey": "multi-store-key-0123456789ab"}, out)
    # The game's content with the real-time bound of a result off: the ranked results below are
    # replayed (an idle battle of a minute or two) but not waited for.
    content = os.path.join(folder, "content")
    shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                 "content", "game"), content)
    with open(os.path.join(content, "rules.json")) as f:
        rules = json.load(f)
    rules["mission"]["minimumBattleShare"] = 0
    rules["mission"]["replaySlackSeconds"] = 600
    with open(os.path.join(content, "rules.json"), "w") as out:
        json.dump(rules, out)
    processes = Processes()
    try:
        first = processes.start_server(binary, db, config, content)
        second = processes.start_server(binary, db, config, content)
        balancer = processes.start_nginx(folder, [first, second])

        # A ticket of one process works on the other.
        ticket = login(first, "traveller")
        status, body = call(second, "/api/cloud/makeGrantPlayerData", {}, ticket)
        check(status == 200, f"the second process refused the first one's ticket: {status} {body}")

        # 50 concurrent copies of one claim through nginx, spread over both processes.
        status, body = call(balancer, "/api/cloud/makePlayerRewards", {}, ticket)
        check(status == 200, f"makePlayerRewards: {status} {body}")
        reward = body["result"]["rewards"][0]
        params = {"datas": [], "data": reward}
        with concurrent.futures.ThreadPoolExecutor(50) as pool:
            replies = list(pool.map(
                lambda _: call(balancer, "/api/cloud/makeReceiveReward", params, ticket), range(50)))
        statuses = [s for s, _ in replies]
        check(statuses.count(200) == 1, f"the claim was granted {statuses.count(200)} times")
        check(all(s in (200, 409) for s in statuses), f"unexpected answers: {sorted(set(statuses))}")
        route = "cloud/makeReceiveReward"
        check(served(first, route) > 0 and served(second, route) > 0,
              "nginx did not spread the claims over both processes")

        # Ranked scores from both processes (each the score of the server's replay of an idle
        # battle); the board reads the same from each.
        idle = json.dumps([{"do": "build", "version": 5}])
        scores = []
        for index in range(3):
            player = login(first if index % 2 else second, f"ranked-{index}")
            port = second if index % 2 else first
            check(call(port, "/api/cloud/makeGetRankData", {}, player)[0] == 200, "makeGetRankData")
            status, body = call(port, "/api/cloud/makeGetRankComplete",
                                {"score": 0, "replay": idle}, player)
            check(status == 200, f"makeGetRankComplete: {status} {body}")
            scores.append(body["result"]["score"])
        boards = [call(port, "/api/cloud/makeGetPlayerLeaderboard", {}, ticket)[1]["result"]
                  for port in (first, second, balancer)]
        check(boards[0] == boards[1] == boards[2], f"the boards differ: {boards}")
        check([row["StatValue"] for row in boards[0]["Leaderboard"]] == sorted(scores, reverse=True),
              f"the board: {boards[0]}, the scores: {scores}")
        print("multi-server: passed (ports %d, %d behind nginx on %d)" % (first, second, balancer))
    finally:
        processes.stop()
        subprocess.run(["psql", "-q", url, "-c", f"SET client_min_messages TO WARNING; DROP SCHEMA IF EXISTS {schema} CASCADE"])


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    url = os.environ.get("GG_TEST_PG_URL", "")
    if not url:
        skip_or_fail("GG_TEST_PG_URL is not set (run scripts/postgres)")
    if shutil.which("nginx") is None:
        skip_or_fail("nginx is not installed (run scripts/setup)")
    folder = tempfile.mkdtemp(prefix="gg-multi-")
    try:
        run(sys.argv[1], url, folder)
    except AssertionError as failure:
        print("multi-server: FAILED: " + str(failure), file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
