-- One process of the session-state check. SESSION_MODE "create": a new session "state" with
-- VOR 4 on a stereo track fed by the dummy back end's sine, metered and saved. SESSION_MODE
-- "reload": that session loaded again, metered and saved as the snapshot "reloaded".
-- Prints "LEVEL <left> <right>" (dB): the peaks over one second of audio, half a second after
-- the sine arrived. Every wait is for a condition, with a deadline.
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

local mode = os.getenv("SESSION_MODE")
local dir = os.getenv("SESSION_DIR")

start_engine(SINE_DEVICE)

local track
if mode == "create" then
  if not create_session(dir, "state", 48000) then fail("no session") end
  track = input_track("Sine")
  insert_vor4(track)
elseif mode == "reload" then
  if not load_session(dir, "state") then fail("the session did not load") end
  local route = Session:route_by_name("Sine")
  if route:isnil() then fail("the track is gone") end
  track = route:to_track()
  if track:nth_plugin(0):isnil() then fail("the plug-in is gone") end
  wait_for_connections(track, {"system:capture_1", "system:capture_2"})
else
  fail("SESSION_MODE must be create or reload")
end

roll()
wait_for_signal(track, -40)
play_for(24000) -- the start
local left, right = peak_over(track, 48000)
print(string.format("LEVEL %.3f %.3f", left, right))

-- Stopped at the start again, so that both session files differ only where they must.
stop()
locate(0)

local snapshot = mode == "create" and "" or "reloaded"
if Session:save_state(snapshot, false, false, false, false, false) ~= 0 then fail("the session was not saved") end
finish()
